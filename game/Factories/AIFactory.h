#pragma once
// AIFactory: kind → producer of an AISpawn (see BaggageFactory).
#include <functional>
#include <map>
#include <memory>

#include "game/Properties/AIProperties.h"

namespace Brindle {

class AIFactory {
 public:
  AIFactory() = delete;
  static std::unique_ptr<AIProperties> SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition,
                                               engine::Quat Rotation, engine::GameObject*& factoryProduct);
  static const std::map<BaggageType, std::function<std::unique_ptr<AIProperties>()>>& baggageFactories();
};

}  // namespace Brindle

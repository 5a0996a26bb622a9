#pragma once
// AIFactory: kind → producer of an AISpawn, built once at first use, sixteen
// entries (Burger..Taco), none for None. SpawnAI makes a fresh spawner, has it
// copy the kind's customer template and hands the spawner back; the caller
// owns it. A kind without a producer creates nothing: the product is null and
// the result empty. Main thread only.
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

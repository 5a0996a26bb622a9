#pragma once
// BaggageFactory: kind → producer of a BaggageSpawn, built once at first use,
// sixteen entries (Burger..Taco), none for None. A kind without a producer
// creates nothing: the product is null and the result empty.
#include <functional>
#include <map>
#include <memory>

#include "game/Properties/BaggageProperties.h"

namespace Brindle {

class BaggageFactory {
 public:
  BaggageFactory() = delete;
  static std::unique_ptr<BaggageProperties> SpawnBaggage(BaggageType baggageType, engine::Vec3 spawnPosition,
                                                         engine::Quat Rotation, engine::GameObject*& factoryProduct);
  static const std::map<BaggageType, std::function<std::unique_ptr<BaggageProperties>()>>& baggageFactories();
};

}  // namespace Brindle

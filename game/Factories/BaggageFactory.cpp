/*
 * Turns an item kind into a spawned item by way of a lookup table of makers, returning the spawner
 * and writing the item to the out parameter.
 */
#include "game/Factories/BaggageFactory.h"

#include "game/Factories/BaggageSpawn.h"

namespace Brindle {

const std::map<BaggageType, std::function<std::unique_ptr<BaggageProperties>()>>& BaggageFactory::baggageFactories() {
  // Built at first use and never changed: every kind shares one spawner class.
  static const auto factories = [] {
    std::map<BaggageType, std::function<std::unique_ptr<BaggageProperties>()>> map;
    for (BaggageType kind : kAllBaggageKinds) {
      // The maker builds a new spawner at each call, so one spawn's product is not overwritten by
      // the next.
      map[kind] = [] { return std::make_unique<BaggageSpawn>(); };
    }
    return map;
  }();
  return factories;
}

std::unique_ptr<BaggageProperties> BaggageFactory::SpawnBaggage(BaggageType baggageType, engine::Vec3 spawnPosition,
                                                                engine::Quat Rotation,
                                                                engine::GameObject*& factoryProduct) {
  const auto& factories = baggageFactories();
  auto it = factories.find(baggageType);
  // A kind outside the table ends here with a null product, before a spawner is made.
  if (it == factories.end()) {
    factoryProduct = nullptr;
    return nullptr;
  }
  std::unique_ptr<BaggageProperties> spawner = it->second();
  spawner->SpawnBaggage(baggageType, spawnPosition, Rotation, {});
  factoryProduct = spawner->FactoryProduct();
  return spawner;
}

}  // namespace Brindle

/*
 * Finds the maker for the requested kind, lets a fresh spawner do the copying, and returns the
 * spawner together with what it made.
 */
#include "game/Factories/AIFactory.h"

#include "game/Factories/AISpawn.h"

namespace Brindle {

const std::map<BaggageType, std::function<std::unique_ptr<AIProperties>()>>& AIFactory::baggageFactories() {
  static const auto factories = [] {
    std::map<BaggageType, std::function<std::unique_ptr<AIProperties>()>> map;
    for (BaggageType kind : kAllBaggageKinds) {
      map[kind] = [] { return std::make_unique<AISpawn>(); };
    }
    return map;
  }();
  return factories;
}

std::unique_ptr<AIProperties> AIFactory::SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition,
                                                 engine::Quat Rotation, engine::GameObject*& factoryProduct) {
  const auto& factories = baggageFactories();
  auto it = factories.find(baggageType);
  // The out parameter is written on this path too, so a caller's old pointer does not outlive the
  // call.
  if (it == factories.end()) {
    factoryProduct = nullptr;
    return nullptr;
  }
  std::unique_ptr<AIProperties> spawner = it->second();
  spawner->SpawnAI(baggageType, spawnPosition, Rotation, {});
  // A returned spawner does not prove a customer exists: this is null when the table or template
  // was absent.
  factoryProduct = spawner->FactoryProduct();
  return spawner;
}

}  // namespace Brindle

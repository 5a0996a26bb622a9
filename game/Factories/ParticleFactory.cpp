/*
 * Maps an effect kind to a maker, runs a fresh spawner for it and returns that spawner, or an
 * empty pointer for an unmapped kind.
 */
#include "game/Factories/ParticleFactory.h"

#include "game/Factories/ParticleShoot.h"

namespace Brindle {

const std::map<ParticleType, std::function<std::unique_ptr<ParticleProperties>()>>&
ParticleFactory::particleFactories() {
  static const std::map<ParticleType, std::function<std::unique_ptr<ParticleProperties>()>> factories = {
      {ParticleType::BaggageMerge, [] { return std::make_unique<ParticleShoot>(); }},
  };
  return factories;
}

std::unique_ptr<ParticleProperties> ParticleFactory::SpawnParticle(ParticleType particleType,
                                                                   engine::Vec3 spawnPosition,
                                                                   engine::GameObject* parent) {
  const auto& factories = particleFactories();
  auto it = factories.find(particleType);
  // Only an unmapped kind gives an empty result; a spawner whose template was absent is still
  // returned, so the result does not prove that an effect was played.
  if (it == factories.end()) return nullptr;
  std::unique_ptr<ParticleProperties> spawner = it->second();
  spawner->SpawnParticle(particleType, spawnPosition, parent);
  return spawner;
}

}  // namespace Brindle

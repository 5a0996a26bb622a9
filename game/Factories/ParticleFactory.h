#pragma once
// ParticleFactory: particle kind → producer of a ParticleShoot; one entry, BaggageMerge.
#include <functional>
#include <map>
#include <memory>

#include "game/Properties/ParticleProperties.h"

namespace Brindle {

class ParticleFactory {
 public:
  ParticleFactory() = delete;
  static std::unique_ptr<ParticleProperties> SpawnParticle(ParticleType particleType, engine::Vec3 spawnPosition,
                                                           engine::GameObject* parent);
  static const std::map<ParticleType, std::function<std::unique_ptr<ParticleProperties>()>>& particleFactories();
};

}  // namespace Brindle

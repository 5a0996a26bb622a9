#pragma once
// ParticleFactory: particle kind → producer of a ParticleShoot; one entry,
// BaggageMerge, built once at first use. SpawnParticle plays the effect and
// hands the spawner back (the caller gets no handle on the effect itself);
// an unknown kind creates nothing and returns empty. Main thread only.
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

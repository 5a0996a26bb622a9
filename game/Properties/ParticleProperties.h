#pragma once
// ParticleProperties: a spawner that plays one particle effect, and
// ParticleType, the kinds of effect (only BaggageMerge). Made fresh for every
// effect by ParticleFactory; it keeps no handle on what it made.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Brindle {

enum class ParticleType : int32_t { BaggageMerge = 0 };

class ParticleProperties {
 public:
  virtual ~ParticleProperties() = default;
  virtual void SpawnParticle(ParticleType particleType, engine::Vec3 spawnPosition, engine::GameObject* parent) = 0;
};

}  // namespace Brindle

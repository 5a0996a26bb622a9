#pragma once
// ParticleShoot: plays the merge effect, unrotated, at the top level of the scene.
#include "game/Properties/ParticleProperties.h"

namespace Brindle {

class GameManager;

class ParticleShoot : public ParticleProperties {
 public:
  void SpawnParticle(ParticleType particleType, engine::Vec3 spawnPosition, engine::GameObject* parent) override;

 private:
  GameManager* manager() const;
};

}  // namespace Brindle

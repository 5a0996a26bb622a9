#pragma once
// ParticleShoot: plays the merge effect (the game record's
// ParticleSO.baggageMerge_Part), unrotated, at the top level of the scene,
// whatever kind or parent it is given. The copy belongs to the scene; the
// spawner keeps nothing. A missing record, table or template creates nothing.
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

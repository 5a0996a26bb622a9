#include "game/Factories/ParticleShoot.h"

#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {

GameManager* ParticleShoot::manager() const { return GameManager::Instance(); }

void ParticleShoot::SpawnParticle(ParticleType particleType, engine::Vec3 spawnPosition, engine::GameObject* parent) {
  // The merge effect is the only one; it plays unrotated at the top level
  // whatever the caller asked, so it never moves with a customer or item.
  (void)particleType;
  (void)parent;
  GameManager* gm = manager();
  if (!gm || !gm->data || !gm->data->AllSo.ParticleSO) return;
  engine::GameObject* templ = gm->data->AllSo.ParticleSO->baggageMerge_Part.Get();
  if (!templ) return;
  ObjectPool::SpawnObjects(*templ, spawnPosition, engine::QuatIdentity(), PoolType::None);
}

}  // namespace Brindle

#include "game/Factories/AISpawn.h"

#include <map>

#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/SO/AISO.h"

namespace Brindle {

GameManager* AISpawn::manager() const { return GameManager::Instance(); }

void AISpawn::SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                      const std::vector<std::any>& data) {
  (void)data;
  SetFactoryProduct(nullptr);
  GameManager* gm = manager();
  if (!gm || !gm->data) return;
  // Rebuilt on every spawn and read afresh, so an edited table shows at the next spawn.
  std::map<BaggageType, engine::Ref<engine::GameObject>> templates;
  for (BaggageType kind : kAllBaggageKinds) {
    const AISO* table = gm->data->AllSo.AISO;
    templates[kind] = table ? table->Template(kind) : engine::Ref<engine::GameObject>();
  }
  auto it = templates.find(baggageType);
  if (it == templates.end() || !it->second) return;
  SetFactoryProduct(ObjectPool::SpawnObjects(*it->second, spawnPosition, Rotation, PoolType::None));
}

}  // namespace Brindle

/*
 * Supplies the shared table spawner with the customer table of the current game record and stores
 * the copy, or null, as this spawner's product.
 */
#include "game/Factories/AISpawn.h"

#include "game/Factories/SpawnFromTable.h"
#include "game/SO/AISO.h"

namespace Brindle {

GameManager* AISpawn::manager() const { return GameManager::Instance(); }

void AISpawn::SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                      const std::vector<std::any>& data) {
  (void)data;
  SetFactoryProduct(SpawnFromTable(
      manager(), [](const GameData& record) { return record.AllSo.AISO; }, baggageType, spawnPosition, Rotation));
}

}  // namespace Brindle

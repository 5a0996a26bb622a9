/*
 * Supplies the shared table spawner with the item table of the current game record and keeps the
 * resulting copy, or null, as this spawner's product.
 */
#include "game/Factories/BaggageSpawn.h"

#include "game/Factories/SpawnFromTable.h"
#include "game/SO/BaggageSO.h"

namespace Brindle {

GameManager* BaggageSpawn::manager() const { return GameManager::Instance(); }

void BaggageSpawn::SpawnBaggage(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                                const std::vector<std::any>& data) {
  (void)data;
  SetFactoryProduct(SpawnFromTable(
      manager(), [](const GameData& record) { return record.AllSo.BaggageSO; }, baggageType, spawnPosition,
      Rotation));
}

}  // namespace Brindle

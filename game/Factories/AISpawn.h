#pragma once
// AISpawn: copies the customer template of a kind from the game record's AISO
// through the object pool, at a world position and rotation, at the top level
// of the scene. Made fresh for every spawn by AIFactory. Without a
// GameManager, a record, the table or the kind's template it creates nothing.
#include "game/Properties/AIProperties.h"

namespace Brindle {

class GameManager;

class AISpawn : public AIProperties {
 public:
  void SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
               const std::vector<std::any>& data) override;

 private:
  GameManager* manager() const;
};

}  // namespace Brindle

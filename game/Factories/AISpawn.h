#pragma once
// AISpawn: copies the customer template of a kind from the game record's AISO.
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

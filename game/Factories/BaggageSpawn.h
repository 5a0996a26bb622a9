#pragma once
// BaggageSpawn: copies the item template of a kind from the game record's
// BaggageSO through the object pool, at a world position and rotation.
#include "game/Properties/BaggageProperties.h"

namespace Brindle {

class GameManager;

class BaggageSpawn : public BaggageProperties {
 public:
  void SpawnBaggage(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                    const std::vector<std::any>& data) override;

 private:
  GameManager* manager() const;
};

}  // namespace Brindle

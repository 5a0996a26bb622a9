#pragma once
// BaggageProperties: a spawner that makes one food item of a kind. Made fresh
// for every spawn by BaggageFactory and handed back to the caller.
#include <any>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class BaggageProperties {
 public:
  virtual ~BaggageProperties() = default;
  engine::GameObject* FactoryProduct() const { return factoryProduct.Get(); }
  void SetFactoryProduct(engine::GameObject* product) { factoryProduct.Reset(product); }
  virtual void SpawnBaggage(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                            const std::vector<std::any>& data) = 0;

 private:
  engine::Ref<engine::GameObject> factoryProduct;
};

}  // namespace Brindle

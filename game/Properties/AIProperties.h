#pragma once
// AIProperties: a spawner that makes one customer of a kind. Made fresh for
// every spawn by AIFactory and handed back to the caller; FactoryProduct is
// the object the last spawn made, held weakly (empty once it is destroyed or
// when nothing was made). `data` is extra input no spawner reads.
#include <any>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class AIProperties {
 public:
  virtual ~AIProperties() = default;
  engine::GameObject* FactoryProduct() const { return factoryProduct.Get(); }
  void SetFactoryProduct(engine::GameObject* product) { factoryProduct.Reset(product); }
  virtual void SpawnAI(BaggageType baggageType, engine::Vec3 spawnPosition, engine::Quat Rotation,
                       const std::vector<std::any>& data) = 0;

 private:
  engine::Ref<engine::GameObject> factoryProduct;
};

}  // namespace Brindle

#pragma once
// ParticleSO: the template of the effect shown when three items merge
// (particle kind BaggageMerge). The template lives in the asset store's
// template scene; empty until the content is loaded.
#include "engine/core/GameObject.h"
#include "game/Data/DataAsset.h"

namespace Brindle {

class ParticleSO : public DataAsset {
 public:
  engine::Ref<engine::GameObject> baggageMerge_Part;
};

}  // namespace Brindle

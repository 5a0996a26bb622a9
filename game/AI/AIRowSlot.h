#pragma once
// AIRowSlot: one place in a customer row; its position is where the customer
// stands. Free exactly when AIType is None; AIType and CurrentAI change together.
#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class AIStateManager;

class AIRowSlot : public engine::Component {
 public:
  BaggageType AIType = BaggageType::None;
  engine::Ref<AIStateManager> CurrentAI;

  /// What the rows fill in as customers arrive, for copies to remap and the
  /// state dump to write (engine/core/Describe.h); content sets none of it.
  template <class V>
  void Describe(V& v) {
    v("AIType", AIType, engine::kNotContent, engine::DumpAs{"kind"});
    v("CurrentAI", CurrentAI, engine::kNotContent);
  }

  void SetAI(AIStateManager& AI);
  void ClearSlot();
  bool IsFree() const { return AIType == BaggageType::None; }
};

}  // namespace Brindle

#pragma once
// AIRowSlot: one place in a customer row; its position is where the customer
// stands. Free exactly when AIType is None; AIType and CurrentAI change together.
#include "engine/core/Component.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class AIStateManager;

class AIRowSlot : public engine::Component {
 public:
  BaggageType AIType = BaggageType::None;
  engine::Ref<AIStateManager> CurrentAI;

  void SetAI(AIStateManager& AI);
  void ClearSlot();
  bool IsFree() const { return AIType == BaggageType::None; }
};

}  // namespace Brindle

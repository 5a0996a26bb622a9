#pragma once
// Receiving: served; carries the item to the nearer of the first two exit points.
#include "game/AI/AIState/AIBaseState.h"

namespace Brindle {

class AI_BaggageReceiving : public AIBaseState {
 public:
  void EnterState(AIStateManager& State) override;
  void UpdateState(AIStateManager& State) override;
};

}  // namespace Brindle

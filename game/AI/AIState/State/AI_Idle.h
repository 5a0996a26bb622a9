#pragma once
// Idle: standing at the row place; arriving there sets off a merge check.
#include "game/AI/AIState/AIBaseState.h"

namespace Brindle {

class AI_Idle : public AIBaseState {
 public:
  void EnterState(AIStateManager& State) override;
};

}  // namespace Brindle

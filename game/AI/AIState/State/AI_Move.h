#pragma once
// Move: walking to the assigned row place (claiming one first if it has none);
// turns idle on arrival (remaining distance below 0.1, no path pending).
#include "game/AI/AIState/AIBaseState.h"

namespace Brindle {

class AI_Move : public AIBaseState {
 public:
  void EnterState(AIStateManager& State) override;
  void UpdateState(AIStateManager& State) override;
};

}  // namespace Brindle

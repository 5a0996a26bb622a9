/*
 * Writes customer and kind as a pair, since IsFree judges by AIType alone.
 */
#include "game/AI/AIRowSlot.h"

#include "game/AI/AIState/AIStateManager.h"

namespace Brindle {

void AIRowSlot::SetAI(AIStateManager& AI) {
  CurrentAI = AI;
  AIType = AI.AIType;
}

void AIRowSlot::ClearSlot() {
  CurrentAI.Reset();
  AIType = BaggageType::None;
}

}  // namespace Brindle

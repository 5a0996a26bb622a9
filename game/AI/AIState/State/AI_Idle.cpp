#include "game/AI/AIState/State/AI_Idle.h"

#include "engine/anim/Animator.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/AI/CustomerAnimation.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {

void AI_Idle::EnterState(AIStateManager& State) {
  if (engine::Animator* animator = State.GetAnimator()) animator->SetBool(CustomerAnimation::kWalk, false);
  if (!State.targetTransform) return;
  // Arriving at a place, first or after a close-up, may already be served
  // from items lying in the slots.
  if (SlotManager* slots = SlotManager::Instance()) slots->MergeControl();
}

}  // namespace Brindle

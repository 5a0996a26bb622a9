#include "game/AI/AIState/State/AI_BaggageReceiving.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/AI/CustomerAnimation.h"
#include "game/Holder/TagHolder.h"

namespace Brindle {

void AI_BaggageReceiving::EnterState(AIStateManager& State) {
  if (engine::Animator* animator = State.GetAnimator()) animator->SetTrigger(CustomerAnimation::kCarry);

  // Only the first two exit points found count; the nearer one wins, a tie
  // goes to the second. With a single exit point the customer goes there;
  // with none it stays where it is.
  const std::vector<engine::GameObject*> exits =
      State.Owner().GetScene().FindGameObjectsWithTag(TagHolder::AIExitPoint_Tag);
  if (exits.empty()) return;
  engine::Transform* target = &exits[0]->GetTransform();
  if (exits.size() >= 2) {
    const engine::Vec3 here = State.GetTransform().Position();
    const float first = engine::Distance(here, exits[0]->GetTransform().Position());
    const float second = engine::Distance(here, exits[1]->GetTransform().Position());
    if (!(first < second)) target = &exits[1]->GetTransform();
  }
  State.targetTransform = *target;
  State.AgentSetDestination(*target);
}

void AI_BaggageReceiving::UpdateState(AIStateManager& State) {
  // The agent stops at the exit; the customer stays there for the rest of the level.
  (void)State;
}

}  // namespace Brindle

#include "game/AI/AIState/State/AI_Move.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/AI/CustomerAnimation.h"

namespace Brindle {
namespace {

constexpr float kArrivalDistance = 0.1f;

void Walk(AIStateManager& customer, bool on) {
  if (engine::Animator* animator = customer.GetAnimator()) animator->SetBool(CustomerAnimation::kWalk, on);
}

}  // namespace

void AI_Move::EnterState(AIStateManager& State) {
  Walk(State, true);
  if (!State.targetTransform && !State.TryClaimPlace()) {
    // Every place is taken (two customers were created before either
    // started): stand where it is, and claim one as soon as one frees.
    Walk(State, false);
    return;
  }
  State.AgentSetDestination(*State.targetTransform);
}

void AI_Move::UpdateState(AIStateManager& State) {
  if (!State.targetTransform) {
    if (!State.TryClaimPlace()) return;
    Walk(State, true);
    State.AgentSetDestination(*State.targetTransform);
  }
  const engine::nav::NavMeshAgent* agent = State.Agent();
  // Exactly 0.1 is not there yet.
  if (agent && !(agent->RemainingDistance() < kArrivalDistance && !agent->PathPending())) return;
  State.SwitchState(State.AI_Idle);
}

}  // namespace Brindle

#include "game/AI/AIState/AIStateManager.h"

#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Bubble.h"
#include "engine/tween/Tweens.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowSlot.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/LevelManager.h"

namespace Brindle {

AIStateManager::AIStateManager(const AIStateManager& other)
    : engine::Component(other),
      AIType(other.AIType),
      isHaveBaggage(other.isHaveBaggage),
      baggageSlot(other.baggageSlot),
      targetTransform(other.targetTransform) {
  // The copy's current state is its own state object of the same kind.
  if (other.currentState == &other.AI_Idle) currentState = &AI_Idle;
  if (other.currentState == &other.AI_Move) currentState = &AI_Move;
  if (other.currentState == &other.AI_BaggageReceiving) currentState = &AI_BaggageReceiving;
}

void AIStateManager::OnEnable() {
  EventManager::AddHandler(GameEvent::OnBaggageReceiving,
                           EventManager::Bind(this, &AIStateManager::OnBaggageReceiving));
}

void AIStateManager::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnBaggageReceiving,
                              EventManager::Bind(this, &AIStateManager::OnBaggageReceiving));
}

void AIStateManager::Start() { SwitchState(AI_Move); }

void AIStateManager::Update() {
  if (currentState) currentState->UpdateState(*this);
  SetSpeed();
  RefreshBubble();
}

void AIStateManager::SwitchState(AIBaseState& state) {
  // Current first: an entry action may serve this customer, which switches again.
  currentState = &state;
  state.EnterState(*this);
}

void AIStateManager::SetSpeed() {
  engine::Animator* animator = GetAnimator();
  const engine::nav::NavMeshAgent* agent = Agent();
  if (animator && agent) animator->speed = agent->speed;
}

void AIStateManager::SetAIRowTarget(AIRowSlot& Slot) {
  targetTransform = Slot.GetTransform();
  Slot.SetAI(*this);
  RefreshBubble();
}

void AIStateManager::AgentSetDestination(const engine::Transform& target) {
  engine::nav::NavMeshAgent* agent = Agent();
  if (!agent) return;
  const engine::Vec3 to = target.Position();
  agent->SetDestination(engine::Vec3(to.x, GetTransform().Position().y, to.z));
}

void AIStateManager::SetBaggage() {
  isHaveBaggage = true;
  if (engine::Transform* target = targetTransform.Get()) {
    // Free the place only if it is still ours; a place that meanwhile records
    // another customer is not this customer's to give up.
    if (AIRowSlot* place = target->GetComponent<AIRowSlot>(); place && (!place->CurrentAI || place->CurrentAI == this)) {
      place->ClearSlot();
    }
  }
  RefreshBubble();
  EventManager::Broadcast(GameEvent::OnBaggageReceiving);
}

bool AIStateManager::HoldsPlace() const {
  const engine::Transform* target = targetTransform.Get();
  const AIRowSlot* place = target ? target->GetComponent<AIRowSlot>() : nullptr;
  return place && place->CurrentAI == this;
}

bool AIStateManager::TryClaimPlace() {
  AIManager* ai = AIManager::Instance();
  AIRowSlot* place = ai ? ai->AvailableSlot() : nullptr;
  if (!place) return false;
  SetAIRowTarget(*place);
  return true;
}

void AIStateManager::OnBaggageReceiving() {
  if (!isHaveBaggage) return;
  AIManager* ai = AIManager::Instance();
  if (ai) ai->UpdateRow();
  SwitchState(AI_BaggageReceiving);

  // Won when nobody is left to come and no place holds a customer; customers
  // walking out do not count. Without the managers nothing can be judged.
  const LevelManager* level = LevelManager::Instance();
  ai = AIManager::Instance();
  if (!level || !ai || !level->stickmanList.empty() || !ai->IsAllSlotNull()) return;
  engine::Log::Info("win");
  // Real time, so the warm-up or a stopped clock does not change it; dropped
  // if this customer is gone by then (the scene was left).
  engine::tween::DelayedCall(
      kWinDelay, [] { EventManager::Broadcast(GameEvent::OnWin); }, engine::Clock::Real, this);
}

void AIStateManager::RefreshBubble() {
  auto* bubble = GetComponent<engine::render::Bubble>();
  if (!bubble) return;
  bubble->visible = !isHaveBaggage && IsItemKind(AIType) && HoldsPlace();
  // Rewritten only when the kind changed: the same name every frame is no work.
  const std::string_view name = BaggageTypeName(AIType);
  if (bubble->modelName != name) bubble->modelName.assign(name);
}

engine::Animator* AIStateManager::GetAnimator() const { return GetComponent<engine::Animator>(); }

engine::nav::NavMeshAgent* AIStateManager::Agent() const { return GetComponent<engine::nav::NavMeshAgent>(); }

}  // namespace Brindle

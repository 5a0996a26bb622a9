#pragma once
// AIStateManager: a customer. Runs the three-state machine (move, idle,
// receiving), claims its row place when it starts, is served by a merge
// (SetBaggage), then walks out. Holds the win check: serving the last customer
// of the level logs "win" and broadcasts OnWin one real second later.
// Copying a customer template gives the copy its own state objects.
// A Bubble on the customer's object shows the wanted kind while the customer
// holds a place and has not been served. A customer that starts while every
// place is taken waits where it stands and claims the first place that frees.
// Missing managers or animator make the steps that need them do nothing; a
// customer without a navigation agent counts as arrived at once.
#include "engine/core/GameObject.h"
#include "game/AI/AIState/State/AI_BaggageReceiving.h"
#include "game/AI/AIState/State/AI_Idle.h"
#include "game/AI/AIState/State/AI_Move.h"
#include "game/Data/BaggageType.h"

namespace engine {
class Animator;
namespace nav {
class NavMeshAgent;
}
}  // namespace engine

namespace Brindle {

class AIRowSlot;

class AIStateManager : public engine::Component {
 public:
  AIStateManager() = default;
  AIStateManager(const AIStateManager& other);

  AIBaseState* currentState = nullptr;
  Brindle::AI_Idle AI_Idle;
  Brindle::AI_Move AI_Move;
  Brindle::AI_BaggageReceiving AI_BaggageReceiving;
  BaggageType AIType = BaggageType::None;
  bool isHaveBaggage = false;
  engine::Ref<engine::Transform> baggageSlot;
  engine::Ref<engine::Transform> targetTransform;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("AIType", AIType);
    v("baggageSlot", baggageSlot);
    v("targetTransform", targetTransform, engine::kNotContent);
  }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void SwitchState(AIBaseState& state);
  void SetSpeed();
  void SetAIRowTarget(AIRowSlot& Slot);
  void AgentSetDestination(const engine::Transform& target);
  void SetBaggage();

  engine::Animator* GetAnimator() const;
  engine::nav::NavMeshAgent* Agent() const;
  /// True while a row place records this customer.
  bool HoldsPlace() const;
  /// Claims the first free place (SetAIRowTarget); false when none is free.
  bool TryClaimPlace();

  static constexpr float kWinDelay = 1.0f;

 private:
  void OnBaggageReceiving();
  void RefreshBubble();
};

}  // namespace Brindle

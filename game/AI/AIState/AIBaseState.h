#pragma once
// AIBaseState: a customer state. Each customer owns one object per state; a
// state acts only on the customer passed in.
namespace engine {
class Collider;
}

namespace Brindle {

class AIStateManager;

class AIBaseState {
 public:
  virtual ~AIBaseState() = default;
  virtual void EnterState(AIStateManager& State) = 0;
  virtual void UpdateState(AIStateManager& State) { (void)State; }
  virtual void OnTriggerEnterState(AIStateManager& State, engine::Collider& other) {
    (void)State;
    (void)other;
  }
  virtual void OnCollisionState(AIStateManager& State) { (void)State; }
};

}  // namespace Brindle

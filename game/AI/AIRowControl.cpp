#include "game/AI/AIRowControl.h"

#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"

namespace Brindle {

void AIRowControl::UpdateRow() {
  if (AIRowSlots.empty()) return;
  if (const AIRowSlot* front = AIRowSlots.front().Get(); !front || !front->IsFree()) return;

  // Front to back, so the customers keep their order. A place whose customer
  // has gone (destroyed) is dropped here and freed below.
  std::vector<engine::Ref<AIStateManager>> customers;
  for (const auto& ref : AIRowSlots) {
    const AIRowSlot* place = ref.Get();
    if (place && !place->IsFree() && place->CurrentAI) customers.push_back(place->CurrentAI);
  }

  size_t next = 0;
  for (const auto& ref : AIRowSlots) {
    AIRowSlot* place = ref.Get();
    if (!place) continue;
    AIStateManager* customer = next < customers.size() ? customers[next].Get() : nullptr;
    if (!customer) {
      place->ClearSlot();
      continue;
    }
    ++next;
    place->SetAI(*customer);
    customer->targetTransform = place->GetTransform();
    customer->SwitchState(customer->AI_Move);
  }
}

bool AIRowControl::CanBaggageMerge(BaggageType baggageType) const {
  if (AIRowSlots.empty()) return false;
  const AIRowSlot* front = AIRowSlots.front().Get();
  return front && front->AIType == baggageType;
}

}  // namespace Brindle

#include "game/Buttons/JokerButtons/BaggageHint.h"

#include <vector>

#include "engine/top/Engine.h"
#include "engine/input/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Baggage/Baggage.h"
#include "game/Factories/BaggageFactory.h"
#include "game/General/ConveyorBelt.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

constexpr size_t kMergeSize = 3;

}  // namespace

void BaggageHint::Start() {
  JokerButtonBase::Start();
  AddClickHandler([this] { BaggageHintButton(); });
}

void BaggageHint::BaggageHintButton() {
  Use([this] { return Hint(); });
}

bool BaggageHint::Hint() {
  SlotManager* slots = SlotManager::Instance();
  AIManager* ai = AIManager::Instance();
  if (!slots || !ai) return false;

  std::vector<Baggage*> candidates;
  if (ConveyorBelt* belt = ConveyorBelt::Instance()) {
    for (const auto& segment : belt->allConveyor) {
      const engine::GameObject* o = segment.Get();
      if (!o || o->GetTransform().ChildCount() == 0) continue;
      if (Baggage* item = o->GetTransform().GetChild(0)->Owner().GetComponent<Baggage>()) candidates.push_back(item);
    }
  }
  for (const auto& ref : slots->allBaggage) {
    if (Baggage* item = ref.Get()) candidates.push_back(item);
  }

  // Every row with a front customer overwrites the choice: the last one decides.
  BaggageType chosen = BaggageType::None;
  for (const auto& rowRef : ai->allRow) {
    const AIRowControl* row = rowRef.Get();
    if (!row || row->AIRowSlots.empty()) continue;
    const AIRowSlot* front = row->AIRowSlots.front().Get();
    if (front && front->AIType != BaggageType::None) chosen = front->AIType;
  }
  if (chosen == BaggageType::None) return false;

  std::vector<Baggage*> taken;
  for (Baggage* item : candidates) {
    if (taken.size() == kMergeSize) break;
    if (item->baggageType == chosen) taken.push_back(item);
  }

  const engine::Camera* camera = engine::Camera::Main();
  const engine::Vec3 eye = camera ? camera->GetTransform().Position() : engine::Vec3(0.0f);
  std::vector<Baggage*> made;
  for (size_t i = 0; taken.size() < kMergeSize; ++i) {
    const engine::Vec3 at = eye + engine::Vec3(0.0f, kNewItemDown, kNewItemAhead + kNewItemStep * static_cast<float>(i));
    engine::GameObject* product = nullptr;
    BaggageFactory::SpawnBaggage(chosen, at, engine::QuatIdentity(), product);
    Baggage* item = product ? product->GetComponent<Baggage>() : nullptr;
    if (!item) {
      // Without an item template of the kind the merge cannot be made up.
      if (product) engine::Destroy(*product);
      for (Baggage* extra : made) engine::Destroy(extra->Owner());
      return false;
    }
    made.push_back(item);
    taken.push_back(item);
  }

  // A taken item may still be on a flight of its own (back to the belt from the
  // return joker, or into its slot); the merge flight replaces it, so that
  // flight must not land it afterwards.
  for (Baggage* item : taken) engine::tween::Kill(item->GetTransform());
  slots->Merge(taken);
  return true;
}

}  // namespace Brindle

#include "game/Buttons/JokerButtons/BaggageBackBand.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace tw = engine::tween;
namespace {

const engine::Vec3 kBeltEuler{90.0f, 0.0f, 90.0f};

bool IsFreeSegment(const engine::Ref<engine::GameObject>& segment) {
  const engine::GameObject* o = segment.Get();
  return o && !o->IsDestroyPending() && o->GetTransform().ChildCount() == 0;
}

// An item's pivot is its centre, while a segment's origin lies on the belt's
// surface: the item lands that far above the origin, resting on the belt as
// the riding items do, instead of sinking into it and falling through.
float RestingHeight(const Baggage& item) {
  const engine::Collider* col = item.Col();
  if (!col) return 0.0f;
  const auto bounds = col->WorldBounds();
  return std::max(0.0f, (bounds.max.y - bounds.min.y) * 0.5f);
}

}  // namespace

void BaggageBackBand::Start() {
  JokerButtonBase::Start();
  AddClickHandler([this] { BaggageBack(); });
}

void BaggageBackBand::BaggageBack() {
  Use([this] { return SendBack(); });
}

bool BaggageBackBand::SendBack() {
  SlotManager* slots = SlotManager::Instance();
  ConveyorBelt* belt = ConveyorBelt::Instance();
  if (!slots || !belt) return false;

  std::vector<Baggage*> items;
  for (const auto& ref : slots->allBaggage) {
    if (Baggage* item = ref.Get()) items.push_back(item);
  }
  const std::vector<engine::Ref<engine::GameObject>>& segments = belt->allConveyor;
  // The random draw below only ends when enough free segments exist.
  const auto freeCount = std::count_if(segments.begin(), segments.end(), IsFreeSegment);
  if (static_cast<size_t>(freeCount) < items.size()) return false;

  // One distinct free segment per item, drawn uniformly over the whole belt.
  std::vector<engine::GameObject*> chosen;
  while (chosen.size() < items.size()) {
    const int index = engine::Random::Range(0, static_cast<int>(segments.size()));
    engine::GameObject* segment = segments[static_cast<size_t>(index)].Get();
    if (!IsFreeSegment(segments[static_cast<size_t>(index)])) continue;
    if (std::find(chosen.begin(), chosen.end(), segment) != chosen.end()) continue;
    chosen.push_back(segment);
  }

  for (size_t i = 0; i < items.size(); ++i) {
    Baggage& item = *items[i];
    if (Slot* slot = item.CurrentSlot.Get()) slot->ClearSlot();
    engine::Transform& t = item.GetTransform();
    // A flight to the slot may still be running; it must not pull the item back.
    tw::Kill(t);
    t.SetParent(&chosen[i]->GetTransform(), true);
    const float delay = static_cast<float>(i) * kStagger;
    tw::LocalRotate(t, kBeltEuler, kFlightTime).SetDelay(delay);
    engine::Ref<Baggage> landed(item);
    tw::LocalMove(t, engine::Vec3(0.0f, RestingHeight(item), 0.0f), kFlightTime).SetDelay(delay).OnComplete([landed] {
      Baggage* b = landed.Get();
      if (!b) return;
      b->isSelect = false;
      b->isHaveSlot = false;
      if (engine::Collider* col = b->Col()) {
        col->SetEnabled(true);
        col->isTrigger = false;
      }
      if (engine::Rigidbody* body = b->Body()) body->isKinematic = false;
    });
  }
  // Emptied now, while the items still fly, so new taps can use the slots at once.
  slots->allBaggage.clear();
  return true;
}

}  // namespace Brindle

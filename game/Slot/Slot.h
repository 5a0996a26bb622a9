#pragma once
// Slot: one holding slot: its lock, where an item sits, and the item it records.
// A slot is free when it is not locked and records no item. Baggage and
// baggageType change together; a slot records an item exactly when that item's
// CurrentSlot is this slot (SetBaggage, ClearSlot and Baggage::SetSlot keep that).
#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class Baggage;

class Slot : public engine::Component {
 public:
  bool isLock = false;
  /// From this level number on, a locked slot opens at level start.
  float lockOpenLevel = 0.0f;
  engine::Ref<Brindle::Baggage> Baggage;
  BaggageType baggageType = BaggageType::None;
  engine::Ref<engine::Transform> point;
  engine::Ref<engine::GameObject> lockArea;

  /// The fields content sets, copies remap and the state dump writes
  /// (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("baggageType", baggageType, engine::kNotContent, engine::DumpAs{"kind"});
    v("isLock", isLock, engine::DumpAs{"lock"});
    v("lockOpenLevel", lockOpenLevel, 0.0f);
    v("point", point);
    v("lockArea", lockArea);
    v("Baggage", Baggage, engine::kNotContent);
  }

  /// The unlock check, before the first frame.
  void Start() override;

  void SetBaggage(Brindle::Baggage& baggage);
  /// Frees the slot and clears the recorded item's CurrentSlot; nothing if empty.
  void ClearSlot();
  bool IsFree() const { return !isLock && baggageType == BaggageType::None; }
};

}  // namespace Brindle

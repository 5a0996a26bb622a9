#pragma once
// SlotLockControl: keeps the controls that belong to a locked slot (its
// "unlock" button) visible exactly while that slot is locked. It sits on an
// always-active parent and shows or hides its children after each frame's
// tweens, so the control disappears when an advert unlocks the slot and is
// never offered for a slot that opened at level start. No slot: children hidden.
#include "engine/core/Component.h"
#include "game/Slot/Slot.h"

namespace Brindle {

class SlotLockControl : public engine::Component {
 public:
  engine::Ref<Slot> slot;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("slot", slot);
  }

  void Start() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace Brindle

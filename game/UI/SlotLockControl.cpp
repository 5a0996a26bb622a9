/*
 * Each refresh compares a child's own active flag with the slot's lock and calls SetActive only on
 * a difference.
 */
#include "game/UI/SlotLockControl.h"

#include "engine/core/Transform.h"

namespace Brindle {

void SlotLockControl::Refresh() {
  const bool show = slot && slot->isLock;
  for (engine::Transform* child : GetTransform().Children()) {
    if (child->Owner().ActiveSelf() != show) child->Owner().SetActive(show);
  }
}

}  // namespace Brindle

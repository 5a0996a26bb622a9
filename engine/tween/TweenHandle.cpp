/*
 * Looks the tween up through the current manager on every call, so without a manager every handle
 * reads dead.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenManager.h"

namespace engine::tween {

Tween* Handle::Get() const {
  Manager* manager = Manager::TryGet();
  return manager ? manager->Find(*this) : nullptr;
}

bool Handle::IsActive() const { return Get() != nullptr; }

void Handle::Kill(bool complete) const {
  if (Tween* t = Get()) t->Kill(complete);
}

}  // namespace engine::tween

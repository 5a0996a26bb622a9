#pragma once
// tween::Handle: a reference to a tween that may be kept across frames. It
// names one tween by slot and id; once that tween has completed, been killed or
// its slot given to a new tween, the handle reads dead (IsActive() false, Get()
// nullptr) and Kill does nothing. A default handle is always dead. Handles are
// only meaningful while the engine that made them exists.
#include <cstdint>

namespace engine::tween {

class Tween;
class Manager;

class Handle {
 public:
  Handle() = default;

  /// True while the tween runs (waiting out its delay counts as running).
  bool IsActive() const;
  /// Stops the tween; with `complete`, it first jumps to its end and completes.
  void Kill(bool complete = false) const;
  /// The tween while it is active, else nullptr. Use it at once; do not keep the pointer.
  Tween* Get() const;

  bool operator==(const Handle&) const = default;

 private:
  friend class Tween;
  friend class Manager;
  Handle(uint32_t slot, uint64_t id) : slot_(slot), id_(id) {}
  uint32_t slot_ = 0;
  uint64_t id_ = 0;  // 0 never names a tween
};

}  // namespace engine::tween

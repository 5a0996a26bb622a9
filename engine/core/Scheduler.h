#pragma once
// Scheduler: named operations on the game clock (once, or repeating with a first
// delay) owned by a component, and delayed calls on either clock. An owner's
// operations end when it is destroyed; Cancel finds them by (owner, name).
//
// A repeating operation that fell behind (several periods in one frame, as at a
// high time scale) runs once per elapsed period, in order. Callbacks may
// schedule or cancel; new entries run from the next pass on.
//
// Also a queue of calls posted from any thread, run on the main thread inside
// the frame (how asynchronous results come back).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class Scheduler {
 public:
  void Schedule(const Component& owner, std::string name, float delay, float repeatRate, std::function<void()> fn);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsScheduled(const Component& owner, std::string_view name) const;
  /// Number of live named operations (for leak checks).
  size_t NamedCount() const;

  /// Calls `fn` once after `seconds` on `clock`. With an owner, the call is dropped
  /// if the owner has died by then. Returns an id for CancelDelayed.
  uint64_t DelayedCall(float seconds, std::function<void()> fn, Clock clock = Clock::Real, const Object* owner = nullptr);
  void CancelDelayed(uint64_t id);
  size_t DelayedCount() const { return delayed_.size(); }

  /// Thread-safe: `fn` runs on the main thread in the next frame's routine phase.
  void PostToMainThread(std::function<void()> fn);

  // Frame phases.
  void RunNamed(double gameNow);
  void RunDelayed(Clock clock, double now);
  void RunPosted();
  void Clear();

 private:
  struct Named {
    Ref<const Component> owner;
    const Component* ownerKey;
    std::string name;
    double next;
    float rate;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Delayed {
    uint64_t id;
    Clock clock;
    double due;
    bool hasOwner;
    Ref<const Object> owner;
    std::function<void()> fn;
    bool cancelled = false;
  };
  // Held by pointer so a callback that schedules more never moves a running entry.
  std::vector<std::unique_ptr<Named>> named_;
  std::vector<std::unique_ptr<Delayed>> delayed_;
  uint64_t nextDelayedId_ = 1;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace engine

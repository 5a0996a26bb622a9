/*
 * Drives coroutines from their first step to their destruction. Start runs a routine up to its
 * first wait, whose awaiter writes the wake condition into the promise; Run later reads that
 * condition and resumes the routine. Stopping just sets a flag, and the sweep at the end of Run
 * destroys the flagged coroutines.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
void SuspendTimed(Routine::Handle h, Clock clock, float seconds) {
  auto& p = h.promise();
  // Run tests the predicate first, so one left from an earlier WaitUntil would hide this timed
  // wait.
  p.until = nullptr;
  p.suspendFrame = Time::FrameCount();
  if (seconds <= 0.0f) {
    p.waitFrame = true;
    return;
  }
  p.waitFrame = false;
  p.waitClock = clock;
  p.wakeAt = (clock == Clock::Game ? Time::GameTime() : Time::RealTime()) + seconds;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept { SuspendTimed(h, Clock::Game, seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept { SuspendTimed(h, Clock::Real, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const noexcept { SuspendTimed(h, Clock::Game, 0.0f); }
void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  // The promise keeps its own copy for Run to call. await_ready has already tested the predicate
  // once, so a condition that is true at the start does not suspend.
  p.until = predicate;
  p.waitFrame = true;
  p.suspendFrame = Time::FrameCount();
}

RoutineRunner::~RoutineRunner() { Clear(); }

void RoutineRunner::Start(const Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  // The key is a plain address for StopAll to compare; the Ref tells Run whether the owner still
  // exists.
  running_.push_back(Running{Ref<const Component>(&owner), &owner, h});
}

void RoutineRunner::StopAll(const Component& owner) {
  // Only marked here: the routine asking may be the one running right now.
  for (auto& r : running_) {
    if (r.ownerKey == &owner) r.stopped = true;
  }
}

void RoutineRunner::Run(double gameNow, double realNow) {
  long long frame = Time::FrameCount();
  size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& r = running_[i];
    if (r.stopped) continue;
    const Component* owner = r.owner.Get();
    // An inactive owner ends the routine for good; reactivating the object does not continue it.
    if (!owner || !owner->Owner().ActiveInHierarchy()) {
      r.stopped = true;
      continue;
    }
    auto& p = r.handle.promise();
    // A routine that suspended in this frame waits for a later one, even if its time is already
    // up.
    if (frame <= p.suspendFrame) continue;
    bool ready;
    if (p.until) {
      ready = p.until();
    } else if (p.waitFrame) {
      ready = true;
    } else {
      ready = (p.waitClock == Clock::Game ? gameNow : realNow) >= p.wakeAt - 1e-9;
    }
    if (!ready) continue;
    Routine::Handle h = r.handle;
    h.resume();  // may start routines: running_ can grow, so no reference is kept
    if (h.done()) running_[i].stopped = true;
  }
  // Coroutines are destroyed after the loop, so a routine that stops itself first runs on to its
  // next wait.
  for (auto& r : running_) {
    if (r.stopped && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
  running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return !r.handle; }),
                 running_.end());
}

void RoutineRunner::Clear() {
  for (auto& r : running_) {
    if (r.handle) r.handle.destroy();
  }
  running_.clear();
}

}  // namespace engine

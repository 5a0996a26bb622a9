/*
 * Keeps work to be run later in three lists: named operations tied to a component, delayed calls
 * on either clock, and functions posted for the main thread. Cancelling sets a flag, and the run
 * functions erase flagged entries after their loops, so a callback may schedule or cancel freely.
 * The mutex guards the posted list alone; the other two have no lock and belong to one thread.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A repeating operation catches up at most this many periods in one frame, so a
// tiny repeat rate can never hang the frame.
constexpr int kMaxCatchUp = 1000;
}

void Scheduler::Schedule(const Component& owner, std::string name, float delay, float repeatRate,
                         std::function<void()> fn) {
  // Allocated separately so that RunNamed's pointer stays valid when a callback grows the vector.
  // Scheduling the same name again adds a second entry.
  auto n = std::make_unique<Named>();
  n->owner = Ref<const Component>(&owner);
  n->ownerKey = &owner;
  n->name = std::move(name);
  n->next = Time::GameTime() + std::max(0.0f, delay);
  // A rate of 0 or less means the operation runs once.
  n->rate = repeatRate;
  n->fn = std::move(fn);
  named_.push_back(std::move(n));
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
  for (auto& n : named_) {
    if (n->ownerKey == &owner && n->name == name) n->cancelled = true;
  }
}

void Scheduler::CancelAll(const Component& owner) {
  for (auto& n : named_) {
    if (n->ownerKey == &owner) n->cancelled = true;
  }
}

bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
  for (const auto& n : named_) {
    if (n->ownerKey == &owner && n->name == name && !n->cancelled && n->owner) return true;
  }
  return false;
}

size_t Scheduler::NamedCount() const {
  size_t count = 0;
  for (const auto& n : named_) {
    if (!n->cancelled && n->owner) ++count;
  }
  return count;
}

void Scheduler::RunNamed(double gameNow) {
  // Entries added by callbacks lie beyond this count and wait for the next call.
  size_t count = named_.size();
  for (size_t i = 0; i < count; ++i) {
    Named* n = named_[i].get();
    int runs = 0;
    // Runs each missed period: with next 1.0, rate 0.5 and gameNow 2.2 it fires for 1.0, 1.5 and
    // 2.0, leaving next at 2.5.
    while (!n->cancelled && n->next <= gameNow + 1e-9) {
      if (!n->owner) {
        n->cancelled = true;
        break;
      }
      // Updated before the call, so a Cancel made inside fn holds and a one-shot no longer counts
      // as scheduled while it runs.
      if (n->rate > 0.0f) {
        n->next += n->rate;
      } else {
        n->cancelled = true;
      }
      n->fn();
      if (++runs >= kMaxCatchUp) {
        // Drops the remaining backlog and starts again one period from now.
        n->next = gameNow + std::max(n->rate, 0.0f);
        break;
      }
    }
    if (!n->owner) n->cancelled = true;
  }
  named_.erase(std::remove_if(named_.begin(), named_.end(), [](const auto& n) { return n->cancelled; }),
               named_.end());
}

uint64_t Scheduler::DelayedCall(float seconds, std::function<void()> fn, Clock clock, const Object* owner) {
  auto d = std::make_unique<Delayed>();
  d->id = nextDelayedId_++;
  d->clock = clock;
  d->due = (clock == Clock::Game ? Time::GameTime() : Time::RealTime()) + std::max(0.0f, seconds);
  // Tells a call made without an owner, which still runs, from one whose owner has died, which is
  // dropped.
  d->hasOwner = owner != nullptr;
  if (owner) d->owner = Ref<const Object>(owner);
  d->fn = std::move(fn);
  uint64_t id = d->id;
  delayed_.push_back(std::move(d));
  return id;
}

void Scheduler::CancelDelayed(uint64_t id) {
  for (auto& d : delayed_) {
    if (d->id == id) d->cancelled = true;
  }
}

void Scheduler::RunDelayed(Clock clock, double now) {
  size_t count = delayed_.size();
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    Delayed* d = delayed_[i].get();
    // Cancelled entries are cleared whichever clock is being run.
    if (d->cancelled) {
      any = true;
      continue;
    }
    if (d->clock != clock || d->due > now + 1e-9) continue;
    // Marked before the call, so a nested RunDelayed cannot run it twice.
    d->cancelled = true;
    any = true;
    if (d->hasOwner && !d->owner) continue;
    d->fn();
  }
  if (any) {
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& d) { return d->cancelled; }),
                   delayed_.end());
  }
}

void Scheduler::PostToMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Scheduler::RunPosted() {
  std::vector<std::function<void()>> run;
  {
    // The lock covers just the swap. Functions run without it, so they can post again without
    // deadlock; what they post waits for the next call.
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (posted_.empty()) return;
    run.swap(posted_);
  }
  for (auto& fn : run) fn();
}

void Scheduler::Clear() {
  named_.clear();
  delayed_.clear();
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.clear();
}

}  // namespace engine

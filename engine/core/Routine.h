#pragma once
// Routine: a waiting routine written as a C++20 coroutine.
//
//   engine::Routine Blink(Thing& t) {
//     co_await engine::WaitForSeconds(1.5f);          // game time
//     co_await engine::WaitForSecondsRealtime(0.5f);  // real time
//     co_await engine::NextFrame();
//     t.Go();
//   }
//   component.StartRoutine(Blink(thing));
//
// A routine starts at once and runs until its first wait; it resumes in the
// routine phase of a later frame, on the main thread. It is stopped (its frame
// destroyed, never resumed) when its owning component is destroyed or its
// object becomes inactive. Waits of 0 or less resume next frame.
#include "engine/core/StdCompat.h"
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

struct Routine {
  struct promise_type {
    Clock waitClock = Clock::Game;
    double wakeAt = 0.0;
    bool waitFrame = true;
    long long suspendFrame = 0;
    std::function<bool()> until;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { if (handle) handle.destroy(); }

  Handle Release() { return std::exchange(handle, {}); }
  Handle handle{};
};

/// Waits `seconds` of game time (follows the time scale).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (ignores the time scale).
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until `predicate` is true, checked once per frame.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Runs the routines of the live engine.
class RoutineRunner {
 public:
  ~RoutineRunner();
  void Start(const Component& owner, Routine routine);
  void StopAll(const Component& owner);
  /// Resumes every routine whose wait is over; stops those whose owner died or went inactive.
  void Run(double gameNow, double realNow);
  void Clear();
  size_t Count() const { return running_.size(); }

 private:
  struct Running {
    Ref<const Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    bool stopped = false;
  };
  std::vector<Running> running_;
};

}  // namespace engine

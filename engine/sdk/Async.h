#pragma once
// Async<T>: an awaitable asynchronous result of an SDK service.
//
//   AccountQuery q = co_await LoginService::Get().CurrentAccount();
//
// Awaiting starts the operation; the coroutine resumes when the service
// delivers the value (on the main thread, in the routine phase of a frame).
// A value delivered at once does not suspend. If the operation goes away
// without ever delivering (engine shut down, SDK reset), the waiting coroutine
// is destroyed without resuming, so nothing leaks and nothing runs late.
// Deliver at most once; later deliveries are ignored.
#include "engine/core/StdCompat.h"
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine::sdk {

template <class T>
class [[nodiscard]] Async {
 public:
  using Callback = std::function<void(T)>;
  using Starter = std::function<void(Callback)>;

  explicit Async(Starter start) : start_(std::move(start)) {}

  bool await_ready() const noexcept { return false; }

  bool await_suspend(std::coroutine_handle<> handle) {
    state_ = std::make_shared<State>();
    state_->handle = handle;
    auto link = std::make_shared<Link>(state_);
    start_([link](T value) { link->Deliver(std::move(value)); });
    link.reset();
    if (state_->value) {  // delivered inside start_: carry on at once
      state_->handle = {};
      return false;
    }
    if (state_.use_count() == 1) {
      // The operation dropped its callback without delivering: nobody will
      // resume us, so end the coroutine here. Touch nothing of `this` after.
      std::coroutine_handle<> h = std::exchange(state_->handle, {});
      h.destroy();
      return true;
    }
    state_->suspended = true;
    return true;
  }

  T await_resume() { return std::move(*state_->value); }

 private:
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> handle;
    bool suspended = false;
  };
  // Shared by every copy of the callback; its end without a delivery means
  // the result will never come.
  struct Link {
    explicit Link(std::shared_ptr<State> s) : state(std::move(s)) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() {
      if (!state->value && state->suspended && state->handle) {
        std::coroutine_handle<> h = std::exchange(state->handle, {});
        state->suspended = false;
        h.destroy();
      }
    }
    void Deliver(T v) {
      if (state->value) return;
      state->value = std::move(v);
      if (state->suspended && state->handle) {
        std::coroutine_handle<> h = std::exchange(state->handle, {});
        state->suspended = false;
        h.resume();
      }
    }
    std::shared_ptr<State> state;
  };

  Starter start_;
  std::shared_ptr<State> state_;
};

}  // namespace engine::sdk

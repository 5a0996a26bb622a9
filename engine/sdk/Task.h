#pragma once
// Task: a fire-and-forget coroutine for SDK routines.
//
//   engine::sdk::Task Greet() {
//     auto q = co_await engine::sdk::LoginService::Get().CurrentAccount();
//     ...
//   }
//
// It starts at once, runs until its first wait and frees itself when it ends.
// Unlike engine::Routine it belongs to no component: deactivating an object or
// leaving a scene does not stop it. Its waits are Async<T> results, which
// resume on the main thread. A wait whose result can never come ends the task
// silently (see Async). An exception escaping a task is a programming error.
#include "engine/core/StdCompat.h"
#include <exception>

namespace engine::sdk {

struct Task {
  struct promise_type {
    Task get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

}  // namespace engine::sdk

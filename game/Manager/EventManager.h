#pragma once
// EventManager: the process-wide publish/subscribe bus keyed by GameEvent.
//
// Five independent tables, one per handler arity (0 to 4 values); a handler
// added with one arity is reached only by a broadcast of the same arity. The
// values are references to engine objects (the game passes components); the
// handler knows their type from the event. A handler is identified by
// (receiver, operation), so Unsubscribe finds an earlier subscription from a
// freshly built handler. Bind() makes handlers from member functions; a bound
// handler whose receiver (an engine::Object) has died is skipped.
//
// Broadcast calls the handlers subscribed when it began (a snapshot): adding or
// removing during a broadcast changes only later broadcasts. Unknown events,
// missing entries and handlers that are not subscribed are silently ignored.
// Main thread only. Tables live for the process; ResetForTests empties them.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace Brindle {

enum class GameEvent : int32_t {
  OnStart = 0,
  OnSetSlotBaggage = 1,
  OnBaggageReceiving = 2,
  OnWin = 3,
  OnLose = 4,
  OnJoker = 5,
  OnPlaySound = 6,
  OnPlaySoundVolume = 7,
};

/// A subscribed operation: who receives it, which operation, and the call.
template <class... Args>
struct EventHandler {
  const void* receiver = nullptr;
  std::string operation;
  std::function<void(Args...)> fn;
  /// Set when the receiver is an engine object: the call is skipped once it dies.
  engine::Ref<const engine::Object> life;
  bool hasLife = false;

  /// Same receiver and operation (the function value itself is not compared).
  bool SameAs(const EventHandler& other) const {
    return receiver == other.receiver && operation == other.operation;
  }
};

using Handler0 = EventHandler<>;
using Handler1 = EventHandler<engine::Object&>;
using Handler2 = EventHandler<engine::Object&, engine::Object&>;
using Handler3 = EventHandler<engine::Object&, engine::Object&, engine::Object&>;
using Handler4 = EventHandler<engine::Object&, engine::Object&, engine::Object&, engine::Object&>;

class EventManager {
 public:
  EventManager() = delete;

  static void AddHandler(GameEvent gameEvent, Handler0 handler);
  static void AddHandler(GameEvent gameEvent, Handler1 handler);
  static void AddHandler(GameEvent gameEvent, Handler2 handler);
  static void AddHandler(GameEvent gameEvent, Handler3 handler);
  static void AddHandler(GameEvent gameEvent, Handler4 handler);

  /// Removes the last subscription with the same (receiver, operation); drops the entry when empty.
  static void RemoveHandler(GameEvent gameEvent, const Handler0& handler);
  static void RemoveHandler(GameEvent gameEvent, const Handler1& handler);
  static void RemoveHandler(GameEvent gameEvent, const Handler2& handler);
  static void RemoveHandler(GameEvent gameEvent, const Handler3& handler);
  static void RemoveHandler(GameEvent gameEvent, const Handler4& handler);

  static void Broadcast(GameEvent gameEvent);
  static void Broadcast(GameEvent gameEvent, engine::Object& value);
  static void Broadcast(GameEvent gameEvent, engine::Object& value1, engine::Object& value2);
  static void Broadcast(GameEvent gameEvent, engine::Object& value1, engine::Object& value2,
                        engine::Object& value3);
  static void Broadcast(GameEvent gameEvent, engine::Object& value1, engine::Object& value2,
                        engine::Object& value3, engine::Object& value4);

  /// A handler calling `receiver->*op`; the operation key is derived from `op`.
  template <class T, class C, class... Args>
  static EventHandler<Args...> Bind(T* receiver, void (C::*op)(Args...)) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the receiver's class");
    C* self = receiver;
    EventHandler<Args...> h;
    h.receiver = self;
    h.operation = OperationKey(op);
    h.fn = [self, op](Args... args) { (self->*op)(args...); };
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      h.life.Reset(self);
      h.hasLife = true;
    }
    return h;
  }

  /// A handler with an explicit operation name, for lambdas: Make<>(this, "OnWin", [this] {...})
  /// or Make<engine::Object&>(this, "OnItem", [](engine::Object& item) {...}).
  template <class... Args, class F>
  static EventHandler<Args...> Make(const void* receiver, std::string operation, F&& fn) {
    EventHandler<Args...> h;
    h.receiver = receiver;
    h.operation = std::move(operation);
    h.fn = std::function<void(Args...)>(std::forward<F>(fn));
    return h;
  }

  /// Handlers in the table of `arity` (0..4) for the event; 0 when it has no entry.
  static size_t HandlerCount(GameEvent gameEvent, int arity = 0);
  /// True while the table of `arity` has an entry for the event.
  static bool HasEntry(GameEvent gameEvent, int arity = 0);

  /// Empties every table (test fixture only).
  static void ResetForTests();

 private:
  template <class M>
  static std::string OperationKey(M op) {
    // Member-function pointers have no ordering or hash; their bytes plus their
    // type name identify one operation of one class.
    std::string key = typeid(M).name();
    key.push_back(':');
    unsigned char bytes[sizeof(M)];
    std::memcpy(bytes, &op, sizeof(M));
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
      key.push_back(kHex[b >> 4]);
      key.push_back(kHex[b & 15]);
    }
    return key;
  }
};

}  // namespace Brindle

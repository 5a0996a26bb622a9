#pragma once
// InstanceManager<T>: the class-wide accessor of a scene manager, T::Instance().
//
// T derives from InstanceManager<T> (a Component). The first call finds the
// first T on an active object of the live scene and caches it weakly; later
// calls return the cache while its manager lives. A destroyed manager (or one
// from an unloaded scene) reads as absent and the scene is searched again; a
// failed search is repeated on every call, so a manager added later is found.
// Returns nullptr when there is no manager, no loaded scene or no engine.
// Never keep the returned pointer across frames: call Instance() again.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/top/Engine.h"

namespace Brindle {

/// Registry of every InstanceManager<T> cache, so tests can empty them all.
class InstanceCaches {
 public:
  static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
  /// Empties every cache (test fixture only).
  static void ResetAll() {
    for (auto& reset : Resets()) reset();
  }

 private:
  static std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
  }
};

template <class T>
class InstanceManager : public engine::Component {
 public:
  static T* Instance() {
    if (T* cached = instance.Get()) return cached;
    static const bool registered = [] {
      InstanceCaches::Register([] { instance.Reset(); });
      return true;
    }();
    (void)registered;
    engine::Engine* eng = engine::Engine::TryGet();
    if (!eng || !eng->HasActiveScene()) {
      instance.Reset();
      return nullptr;
    }
    instance.Reset(eng->ActiveScene().template FindObjectOfType<T>());
    return instance.Get();
  }

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace Brindle

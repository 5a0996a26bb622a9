#pragma once
// Component: behaviour attached to a GameObject. The owning object holds it.
//
// Callbacks, in the order game engines commonly use:
//  - Awake: once, when the component first exists on an active object of a live
//    scene (for a scene being built or an object being copied: after every
//    object of the build or copy has its fields, object by object).
//  - OnEnable / OnDisable: each time the component becomes active-and-enabled or
//    stops being so (its own flag, its object's and every parent's active state).
//  - Start: once, at the beginning of the first frame in which it is
//    active-and-enabled, before any FixedUpdate or Update of that frame.
//  - FixedUpdate: each fixed physics step; Update: each frame; LateUpdate: each
//    frame after tweens.
//  - OnDestroy: once when the object or component goes (after OnDisable).
// Templates (objects of a scene that is not live) never get callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Routine;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Named operations on the game clock (the scene's scheduler), cancelled when
  // this component is destroyed.
  /// Runs `fn` once after `delay` seconds of game time under `name`.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  /// Runs `fn` after `delay`, then every `repeatRate` seconds of game time.
  void InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  /// Starts a waiting routine owned by this component; it stops when the
  /// component is destroyed or its object becomes inactive.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Callbacks. Public so engine systems can call them; game code does not.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Each physics step while this object's collider overlaps `other` and one
  /// side is a trigger and one side has a rigid body.
  virtual void OnTriggerStay(Collider& other) { (void)other; }

  /// After a copy, point fields that name objects of the template at the copy.
  /// A component that describes its fields (Describe.h) gets this for every
  /// described link without writing it.
  virtual void RemapRefs(const CloneMap& map) {
    if (remapFn_) remapFn_(*this, map);
  }

  // Engine bookkeeping.
  bool IsAwake() const { return awake_; }
  bool IsStarted() const { return started_; }

  /// Which per-step callbacks the component's class overrides (kRuns* bits).
  /// The scene and the physics call only those; a component made outside
  /// AddComponent runs all.
  static constexpr uint8_t kRunsFixedUpdate = 1;
  static constexpr uint8_t kRunsUpdate = 2;
  static constexpr uint8_t kRunsLateUpdate = 4;
  static constexpr uint8_t kRunsTriggerStay = 8;
  static constexpr uint8_t kRunsAll = kRunsFixedUpdate | kRunsUpdate | kRunsLateUpdate | kRunsTriggerStay;
  uint8_t RunsCallbacks() const { return runs_; }

 private:
  friend class GameObject;
  friend class Scene;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);

  GameObject* owner_ = nullptr;
  using RemapFn = void (*)(Component&, const CloneMap&);

  CloneFn cloneFn_ = nullptr;
  RemapFn remapFn_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // last OnEnable/OnDisable sent
  bool destroyed_ = false;     // OnDestroy sent
  uint8_t runs_ = kRunsAll;
};

/// The kRuns* bits of class T: a callback counts when T or a base between it
/// and Component declares it (naming it then gives a member of that class).
template <class T>
constexpr uint8_t CallbacksOf() {
  using Plain = void (Component::*)();
  uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) bits |= Component::kRunsFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) bits |= Component::kRunsUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) bits |= Component::kRunsLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) {
    bits |= Component::kRunsTriggerStay;
  }
  return bits;
}

}  // namespace engine

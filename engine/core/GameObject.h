#pragma once
// GameObject: a named node of a scene with a Transform and components.
// The Scene owns its GameObjects; a GameObject owns its components. Keep
// Ref<GameObject> / Ref<T> across frames, never raw pointers.
//
// Layer is 0..31 (out-of-range values are clamped). Active state: ActiveSelf
// is the object's own flag, ActiveInHierarchy also needs every parent active.
// Changing either sends OnEnable/OnDisable to the components concerned.
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Describe.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }

  /// Adds a component. In a live scene outside a build it gets Awake (and
  /// OnEnable when active) at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    c->runs_ = CallbacksOf<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
      c->cloneFn_ = [](const Component& src) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(src));
      };
    }
    if constexpr (Describes<T, RemapLinks>) {
      c->remapFn_ = [](Component& self, const CloneMap& map) {
        RemapLinks v{map};
        static_cast<T&>(self).Describe(v);
      };
    }
    Attach(std::move(c));
    return ref;
  }

  /// First component of type T (or derived) on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    // Behaviours ask for the same few types every frame: the last answers
    // (misses too) are kept until the component list changes.
    const void* key = &LookupKey<T>::id;
    for (const Lookup& l : lookups_) {
      if (l.key == key) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    lookups_[nextLookup_] = {key, found};
    nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
    return found;
  }

  /// This object first, then its children depth-first in order. Inactive
  /// objects are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Engine bookkeeping.
  void Attach(std::unique_ptr<Component> c);
  void RemoveDestroyedComponents();
  /// Sends OnEnable/OnDisable (and a first Awake) where the active-and-enabled
  /// state of this object's and its children's components changed.
  void RefreshActiveState(bool recursive = true);
  void RefreshComponent(Component& c);
  /// Forgets the remembered GetComponent answers (the component list changed).
  void ForgetLookups() const { lookups_ = {}; }
  /// The kRuns* bits of the components still here: the scene skips objects without the bit.
  uint8_t RunsCallbacks() const { return runs_; }

 private:
  friend class Scene;
  template <class T>
  struct LookupKey {
    static constexpr char id = 0;
  };
  struct Lookup {
    const void* key = nullptr;
    void* found = nullptr;
  };
  static constexpr uint8_t kLookups = 4;
  void RecountCallbacks();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::array<Lookup, kLookups> lookups_{};
  mutable uint8_t nextLookup_ = 0;
  uint8_t runs_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || ActiveInHierarchy()) {
    if (T* t = GetComponent<T>()) return t;
  }
  for (Transform* child : transform_->Children()) {
    if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (includeInactive || ActiveInHierarchy()) {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  for (Transform* child : transform_->Children()) {
    child->Owner().GetComponentsInChildren<T>(out, includeInactive);
  }
}

}  // namespace engine

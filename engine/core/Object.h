#pragma once
// Object: the base of everything that lives in a scene (game objects and their
// components). Each object has a process-unique instance id and a life token;
// Ref<T> holds an object weakly through that token and reads empty once the
// object has been destroyed (the engine's notion of a dead object).
//
// Copying an Object makes a new object: new id, new life token. Destruction of
// scene objects is deferred to the end of the frame (see Scene::Destroy), so a
// Ref stays valid for the rest of the frame in which Destroy was asked.
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }  // identity is never copied
  virtual ~Object();

  /// Process-unique, never reused, never 0.
  uint64_t InstanceId() const { return id_; }

  /// True once Destroy has been asked for this object (it still lives until the end of the frame).
  bool IsDestroyPending() const { return destroyPending_; }

 private:
  template <class T> friend class Ref;
  friend class Scene;
  friend class GameObject;
  std::shared_ptr<char> life_;
  uint64_t id_;
  bool destroyPending_ = false;
};

/// Maps objects of a template to their copies while a copy is made.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// A weak reference to an Object (or a subclass). Empty after the object dies.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  Ref(T& object) { Reset(&object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) { Reset(other.Get()); }

  /// The object, or nullptr when it is empty or dead.
  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset(T* object = nullptr) {
    ptr_ = object;
    if (object) {
      life_ = static_cast<const Object*>(object)->life_;
    } else {
      life_.reset();
    }
  }

  /// True when both name the same live object, or both are empty/dead.
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  /// When this names an object of a template being copied, point it at the copy.
  void Remap(const CloneMap& map) {
    T* p = Get();
    if (!p) return;
    auto it = map.find(static_cast<const Object*>(p));
    if (it != map.end()) Reset(dynamic_cast<T*>(it->second));
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine

#pragma once
// Scene: owns a set of GameObjects. Only the engine's loaded scene is live:
// its components get callbacks. A scene that is not live holds templates
// (objects outside the game scene that Instantiate copies).
//
// Structural change is deferred: Destroy marks an object (or one component)
// and the engine removes it at the end of the frame, after sending OnDisable
// then OnDestroy. Updates iterate by index over what existed when they began,
// so objects created during an update get their first Start next frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsLive() const { return live_; }

  /// A new empty object (with its Transform), at the top level or under `parent`
  /// with identity local placement.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

  /// Deep copy of `templ` (from any scene) into this scene, named after the
  /// template followed by "(Clone)", at a world position and rotation, under
  /// `parent` if given (keeping that world placement). Links between objects of
  /// the template point into the copy (Component::RemapRefs).
  GameObject& Instantiate(const GameObject& templ, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Deep copy under `parent`, its local placement taken from the template.
  GameObject& Instantiate(const GameObject& templ, Transform& parent);

  /// Deferred destruction of an object with its children, or of one component.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Immediate destruction (editor commands and scene teardown only).
  void DestroyImmediate(GameObject& object);

  /// First component of type T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& o : objects_) {
      if (o->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->IsDestroyPending() || (!includeInactive && !o->ActiveInHierarchy())) continue;
      for (const auto& c : o->Components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    return out;
  }
  /// First active object with this name, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// First object with this name, active or not.
  GameObject* FindIncludingInactive(std::string_view name) const;
  /// Active objects with this tag, in creation order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;

  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  size_t ObjectCount() const { return objects_.size(); }

  /// While a build scope is open, new components wait for Awake/OnEnable
  /// until the outermost scope closes, so fields can be set first.
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
   private:
    Scene& scene_;
  };
  bool IsBuilding() const { return building_ > 0; }

  // Frame phases, called by Engine::Step.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroys();
  /// Disables and destroys every object (scene unload).
  void Unload();

  // Engine bookkeeping.
  void QueueStart(Component& c) { startQueue_.push_back(Ref<Component>(c)); }
  void NoteNewObject(GameObject& o) { if (building_ > 0) built_.push_back(Ref<GameObject>(o)); }

 private:
  friend class GameObject;
  GameObject& CopyTree(const GameObject& src, Transform* parent, CloneMap& map, std::vector<Component*>& copies);
  void DestroyNow(GameObject& object);
  void SendDestroyCallbacks(GameObject& object);
  void EndBuild();

  std::string name_;
  int buildIndex_;
  bool live_;
  int building_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<GameObject>> built_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
};

}  // namespace engine

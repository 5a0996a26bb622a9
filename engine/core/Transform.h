#pragma once
// Transform: position, rotation and scale of a GameObject, local to its parent,
// and the ordered list of its children. Every GameObject has exactly one,
// created with it. World values are computed from the parent chain on demand.
//
// SetParent(p, worldPositionStays = true) keeps the world placement by default;
// with false the local values are kept and the world placement follows the new
// parent. Reparenting refreshes the active state of the subtree.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

/// Told when a watched transform's world matrix goes stale (once per fresh
/// matrix, as WorldVersion counts) and when the transform goes away. The
/// physics world watches the transforms of its colliders this way, so a ray
/// cast looks again only at the shapes that moved.
class TransformWatch {
 public:
  virtual void OnWorldChanged(Transform& t) = 0;
  virtual void OnTransformGone(Transform& t) = 0;

 protected:
  ~TransformWatch() = default;
};

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);
  ~Transform() override;

  // Local values.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
  }
  Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = EulerToQuat(e);
    MarkDirty();
  }

  // World values.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }
  /// World scale, ignoring skew.
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }

  Mat4 LocalMatrix() const;
  /// Cached; recomputed after this transform or one of its parents changed.
  const Mat4& LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  /// A direct child by name, or a path "a/b/c" through children; nullptr if none.
  Transform* Find(std::string_view path) const;
  /// This transform or any descendant whose object has `name`, depth-first.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);

  // Change counters for caches of world-space data (the physics keeps shapes).
  /// Changes whenever this world matrix may have changed: this transform, a
  /// parent or the chain of parents moved or was rebuilt. Read it together
  /// with LocalToWorldMatrix(): a change is counted once per fresh matrix.
  uint32_t WorldVersion() const { return worldVersion_; }
  /// Changes whenever any transform anywhere changes its parent.
  static uint32_t HierarchyVersion() { return hierarchyVersion_; }
  /// The one watcher of this transform, or nullptr; a copy starts unwatched.
  void SetWatch(TransformWatch* watch) { watch_ = watch; }
  TransformWatch* Watch() const { return watch_; }

 private:
  friend class Scene;
  friend class GameObject;
  void DetachFromParent();
  /// A change here makes this world matrix and every descendant's stale. A
  /// stale transform's descendants are always stale too, hence the early out.
  void MarkDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    ++worldVersion_;
    if (watch_) watch_->OnWorldChanged(*this);
    for (Transform* c : children_) c->MarkDirty();
  }

  /// The inverse of the world matrix, kept like it (a stale world matrix implies a stale inverse).
  const Mat4& WorldInverse() const;

  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  mutable Mat4 cachedWorldInverse_{1.0f};
  uint32_t worldVersion_ = 0;
  static inline uint32_t hierarchyVersion_ = 0;
  mutable Mat4 cachedWorld_{1.0f};

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformWatch* watch_ = nullptr;
};

}  // namespace engine

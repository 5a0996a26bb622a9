#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local
// space; the object's rotation turns it and its scale stretches it. Negative
// sizes count as their absolute value; a zero size on one axis makes a plate.
#include "engine/physics/Collider.h"

namespace engine {

/// Settings of a new BoxCollider; every field has its usual default.
struct BoxColliderDesc {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  bool isTrigger = false;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(physics::ShapeKind::Box) {}
  explicit BoxCollider(const BoxColliderDesc& desc);

  ShapeSetting<Vec3> size{Vec3(1.0f)};

  /// The fields content sets and copies remap (Describe.h); the loader reads
  /// "enabled" after these and checks the size.
  template <class V>
  void Describe(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("size", size);
  }

  physics::ShapeKind Kind() const override { return physics::ShapeKind::Box; }
  using Collider::ComputeWorldShape;
  physics::WorldShape ComputeWorldShape(const Mat4& localToWorld) const override;
  float LocalBoundingRadius() const override { return 0.5f * glm::length(size.Get()); }
};

}  // namespace engine

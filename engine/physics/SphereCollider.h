#pragma once
// SphereCollider: a sphere of `radius` around `center` in the object's local
// space. Scale grows the radius by the largest absolute scale of the three
// axes (a sphere stays a sphere). A negative radius counts as its absolute value.
#include "engine/physics/Collider.h"

namespace engine {

/// Settings of a new SphereCollider; every field has its usual default.
struct SphereColliderDesc {
  Vec3 center{0.0f};
  float radius = 0.5f;
  bool isTrigger = false;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(physics::ShapeKind::Sphere) {}
  explicit SphereCollider(const SphereColliderDesc& desc);

  ShapeSetting<float> radius{0.5f};

  /// The fields content sets and copies remap (Describe.h); the loader reads
  /// "enabled" after these and checks the radius.
  template <class V>
  void Describe(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("radius", radius, 0.0f);
  }

  physics::ShapeKind Kind() const override { return physics::ShapeKind::Sphere; }
  using Collider::ComputeWorldShape;
  physics::WorldShape ComputeWorldShape(const Mat4& localToWorld) const override;
  float LocalBoundingRadius() const override { return radius < 0.0f ? -radius.Get() : radius.Get(); }
};

}  // namespace engine

/*
 * Stores the local sphere settings and passes them with the given matrix to physics::MakeSphere,
 * which builds the world shape on request.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"

namespace engine {

SphereCollider::SphereCollider(const SphereColliderDesc& desc) : Collider(physics::ShapeKind::Sphere), radius(desc.radius) {
  center = desc.center;
  isTrigger = desc.isTrigger;
}

physics::WorldShape SphereCollider::ComputeWorldShape(const Mat4& localToWorld) const {
  return physics::MakeSphere(localToWorld, center, radius);
}

}  // namespace engine

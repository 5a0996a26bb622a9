/*
 * Passes the local centre and size to MakeBox on each call, so the shape reflects the current
 * settings and matrix.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

BoxCollider::BoxCollider(const BoxColliderDesc& desc) : Collider(physics::ShapeKind::Box), size(desc.size) {
  center = desc.center;
  isTrigger = desc.isTrigger;
}

physics::WorldShape BoxCollider::ComputeWorldShape(const Mat4& localToWorld) const {
  return physics::MakeBox(localToWorld, center, size);
}

}  // namespace engine

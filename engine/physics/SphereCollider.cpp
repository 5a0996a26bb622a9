#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"

namespace engine {

SphereCollider::SphereCollider(const SphereColliderDesc& desc) : radius(desc.radius) {
  center = desc.center;
  isTrigger = desc.isTrigger;
}

physics::WorldShape SphereCollider::ComputeWorldShape() const {
  return physics::MakeSphere(GetTransform().LocalToWorldMatrix(), center, radius);
}

}  // namespace engine

/*
 * Registers a collider with the current physics world when enabled, and leaves through the world
 * it remembers joining, even if another is current by then.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center), kind_(other.kind_) {}

// Covers destruction while still registered, which would leave the world holding a dangling
// pointer.
Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

physics::WorldShape Collider::ComputeWorldShape() const {
  return ComputeWorldShape(GetTransform().LocalToWorldMatrix());
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent()) {
    if (Rigidbody* rb = t->Owner().GetComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (physics::World* w = physics::World::TryGet()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine

/*
 * Joins the physics world on enable and asks to leave on disable or destruction, but only while
 * world_ is set.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody(const RigidbodyDesc& desc)
    : isKinematic(desc.isKinematic), useGravity(desc.useGravity), velocity(desc.velocity), drag(desc.drag) {}

// world_, index_ and the per-step state keep their defaults, so a copy starts outside the world.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      isKinematic(other.isKinematic),
      useGravity(other.useGravity),
      velocity(other.velocity),
      drag(other.drag) {}

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (physics::World* w = physics::World::TryGet()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

}  // namespace engine

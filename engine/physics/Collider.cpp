#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center), kind_(other.kind_) {}

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

physics::WorldShape Collider::ComputeWorldShape() const {
  return ComputeWorldShape(GetTransform().LocalToWorldMatrix());
}

Vec3 Collider::ShapeSettings() const {
  if (kind_ == physics::ShapeKind::Box) return static_cast<const BoxCollider*>(this)->size;
  return Vec3(static_cast<const SphereCollider*>(this)->radius, 0.0f, 0.0f);
}

void Collider::UpdateShape() {
  const Vec3 settings = ShapeSettings();
  const uint32_t version = transform_->WorldVersion();
  if (shapeKnown_ && version == shapeVersion_ && center == shapeCenter_ && settings == shapeSettings_) return;
  shape_ = ComputeWorldShape(transform_->LocalToWorldMatrix());
  bounds_ = shape_.Bounds();
  rayRadius_ = kind_ == physics::ShapeKind::Box ? glm::length(shape_.halfExtents) : shape_.radius;
  shapeVersion_ = version;
  shapeCenter_ = center;
  shapeSettings_ = settings;
  shapeKnown_ = true;
}

Rigidbody* Collider::AttachedRigidbody() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent()) {
    if (Rigidbody* rb = t->Owner().GetComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (Engine* e = Engine::TryGet()) e->Physics().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine

#pragma once
// Collider: the base of the physics shapes (BoxCollider, SphereCollider).
//
// A collider takes part in ray casts and trigger overlaps while it is active
// and enabled: it joins the engine's physics::World in OnEnable and leaves it
// in OnDisable, so colliders of templates and of inactive objects are never
// seen. Its world shape follows its Transform (position, rotation, scale).
// `isTrigger` makes it a trigger volume: bodies pass through it, and overlaps
// with it are reported through Component::OnTriggerStay. It belongs to the
// Rigidbody on its own object, or else on the nearest ancestor that has one.
#include "engine/core/Component.h"
#include "engine/physics/Geometry.h"

namespace engine {

class Rigidbody;
namespace physics { class World; }

class Collider : public Component {
 public:
  explicit Collider(physics::ShapeKind kind) : kind_(kind) {}
  Collider(const Collider& other);
  ~Collider() override;

  /// A trigger reports overlaps and holds no body up; ray casts still hit it.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  Vec3 center{0.0f};

  virtual physics::ShapeKind Kind() const = 0;
  /// The shape where the Transform places it now.
  physics::WorldShape ComputeWorldShape() const;
  /// The shape under a given local-to-world matrix.
  virtual physics::WorldShape ComputeWorldShape(const Mat4& localToWorld) const = 0;
  /// Radius of a local sphere around `center` that holds the whole shape.
  virtual float LocalBoundingRadius() const = 0;
  physics::Aabb WorldBounds() const { return ComputeWorldShape().Bounds(); }

  /// The Rigidbody on this object or the nearest ancestor with one, or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// True while the collider is registered with the physics world.
  bool IsInWorld() const { return world_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::World;
  // The local settings the cached shape depends on besides `center`: the
  // box's size, or the sphere's radius in x.
  Vec3 ShapeSettings() const;
  /// Brings shape_, bounds_ and rayRadius_ up to date when the Transform's
  /// world matrix or the shape's settings changed since they were made.
  void UpdateShape();

  // Registration and working state, owned by the World. None of it is
  // copied: a copy is a new collider that registers on its own.
  physics::ShapeKind kind_;
  physics::World* world_ = nullptr;
  size_t index_ = 0;
  const Transform* transform_ = nullptr;  // the owner's, set on joining
  // The world shape cache and what it was made from.
  bool shapeKnown_ = false;
  uint32_t shapeVersion_ = 0;
  Vec3 shapeCenter_{0.0f};
  Vec3 shapeSettings_{0.0f};
  physics::WorldShape shape_;
  physics::Aabb bounds_;
  float rayRadius_ = 0.0f;  // a sphere around shape_.center holding the shape
  // The body found for this collider; good while bodyKnown_ (the World
  // forgets it when bodies or the hierarchy change).
  Rigidbody* body_ = nullptr;
  bool bodyKnown_ = false;
};

}  // namespace engine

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

/// Counts every change of any collider's shape setting, so the physics world
/// knows when to look at all its shapes again.
class ShapeSettings {
 public:
  static uint32_t Version() { return version_; }

 protected:
  static inline uint32_t version_ = 0;
};

/// A shape setting of a collider (centre, size, radius): reads as its value,
/// and setting it is counted (ShapeSettings::Version), so a ray cast right
/// after a resize sees the new shape.
template <class T>
class ShapeSetting : ShapeSettings {
 public:
  ShapeSetting(const T& value = T{}) : value_(value) {}  // NOLINT: reads and writes as a T
  ShapeSetting(const ShapeSetting&) = default;
  ShapeSetting& operator=(const T& value) {
    value_ = value;
    ++version_;
    return *this;
  }
  ShapeSetting& operator=(const ShapeSetting& other) { return *this = other.value_; }
  operator const T&() const { return value_; }  // NOLINT
  const T& Get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_;
};

class Collider : public Component {
 public:
  explicit Collider(physics::ShapeKind kind) : kind_(kind) {}
  Collider(const Collider& other);
  ~Collider() override;

  /// A trigger reports overlaps and holds no body up; ray casts still hit it.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  ShapeSetting<Vec3> center{Vec3(0.0f)};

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
  // Registration and working state, owned by the World; none of it is copied
  // (a copy is a new collider that registers on its own). The World keeps the
  // world shape itself, by registration index.
  physics::ShapeKind kind_;
  bool bodyKnown_ = false;  // body_ is the answer for the current hierarchy
  physics::World* world_ = nullptr;
  size_t index_ = 0;
  Rigidbody* body_ = nullptr;
};

}  // namespace engine

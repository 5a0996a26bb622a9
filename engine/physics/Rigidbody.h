#pragma once
// Rigidbody: makes an object (with the colliders on it and on children that
// have no body of their own) a body of the physics world.
//
// A dynamic body (isKinematic false) is moved by the World each fixed step: it
// falls under gravity when `useGravity` is set and comes to rest on the top of
// solid (non-trigger) colliders below it. Sideways it moves freely: there is
// no lateral collision response. A kinematic body is moved only by whoever
// sets its Transform. Either kind makes its colliders' overlaps with triggers
// report OnTriggerStay. It joins the World in OnEnable and leaves in OnDisable;
// while disabled (or on an inactive object) it counts as absent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Geometry.h"

namespace engine {

namespace physics { class World; }

/// Settings of a new Rigidbody; every field has its usual default.
struct RigidbodyDesc {
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 velocity{0.0f};
  /// Fraction of velocity lost per second (0: none).
  float drag = 0.0f;
};

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  explicit Rigidbody(const RigidbodyDesc& desc);
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  bool isKinematic = false;
  bool useGravity = true;
  /// World units per second; the World integrates it for dynamic bodies.
  Vec3 velocity{0.0f};
  float drag = 0.0f;

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("isKinematic", isKinematic);
    v("useGravity", useGravity);
    v("drag", drag, 0.0f);
  }

  /// True when the last step left this body standing on a solid collider.
  bool IsGrounded() const { return grounded_; }
  bool IsInWorld() const { return world_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::World;
  physics::World* world_ = nullptr;
  size_t index_ = 0;
  // Per-step working state of the World.
  physics::Aabb solidBounds_;
  bool hasSolid_ = false;
  bool moved_ = false;
  bool grounded_ = false;
};

}  // namespace engine

#pragma once
// nav::NavMeshAgent: walks its object over a flat floor to a destination, in a
// straight line (the floor has no obstacles), on game time in Update.
//
// The agent speeds up at `acceleration` to `speed`, brakes so that it comes to
// rest within `stoppingDistance` of the destination, and turns its object about
// the vertical axis toward its motion at `angularSpeed` degrees per second.
// SetDestination keeps the agent's own height; distances are measured on the
// floor (x and z). The path is ready at once, so PathPending() is false. A
// disabled agent (Component flag) or one with `isStopped` does not move.
// Negative or NaN settings are read as 0.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::nav {

class NavMeshAgent final : public Component {
 public:
  NavMeshAgent() = default;

  /// Top speed, world units per second.
  float speed = 3.5f;
  /// World units per second squared; 0 reaches top speed at once.
  float acceleration = 8.0f;
  /// Degrees per second.
  float angularSpeed = 120.0f;
  /// The agent stops once it is this close to the destination.
  float stoppingDistance = 0.0f;

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("speed", speed, 0.0f);
    v("acceleration", acceleration, 0.0f);
    v("angularSpeed", angularSpeed, 0.0f);
    v("stoppingDistance", stoppingDistance, 0.0f);
  }
  /// Brake ahead of the destination instead of stopping dead on arrival.
  bool autoBraking = true;
  /// Turn the object toward its motion.
  bool updateRotation = true;
  /// Holds the agent where it is, keeping its destination.
  bool isStopped = false;

  /// Heads for `target` at the agent's own current height. Always true.
  bool SetDestination(Vec3 target);
  /// The current destination (the agent's position when it has none).
  Vec3 Destination() const;
  bool HasPath() const { return hasPath_; }
  bool PathPending() const { return false; }
  /// Floor distance left to the destination; 0 without one.
  float RemainingDistance() const;
  /// Forgets the destination and stops.
  void ResetPath();
  /// Moves the agent to `position` at once, forgetting its destination.
  bool Warp(Vec3 position);
  /// World units per second, on the floor.
  Vec3 Velocity() const { return velocity_; }

  void Update() override;
  void OnDisable() override { velocity_ = Vec3(0.0f); }

 private:
  void TurnToward(Vec3 direction, float dt);

  Vec3 destination_{0.0f};
  Vec3 velocity_{0.0f};
  bool hasPath_ = false;
};

}  // namespace engine::nav

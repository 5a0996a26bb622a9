/*
 * Each Update steers straight at the stored destination: it picks a speed from the previous
 * velocity and the distance left, moves the Transform, then turns it. The destination outlives
 * arrival, so an agent pushed away later walks back until ResetPath or Warp clears it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::nav {
namespace {

float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }  // NaN reads as 0

float FloorDistance(Vec3 a, Vec3 b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Within this, an agent counts as standing on its destination.
constexpr float kArrived = 1e-4f;

}  // namespace

bool NavMeshAgent::SetDestination(Vec3 target) {
  destination_ = Vec3(target.x, GetTransform().Position().y, target.z);
  hasPath_ = true;
  return true;
}

Vec3 NavMeshAgent::Destination() const { return hasPath_ ? destination_ : GetTransform().Position(); }

float NavMeshAgent::RemainingDistance() const {
  if (!hasPath_) return 0.0f;
  return FloorDistance(GetTransform().Position(), destination_);
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  velocity_ = Vec3(0.0f);
}

bool NavMeshAgent::Warp(Vec3 position) {
  GetTransform().SetPosition(position);
  ResetPath();
  return true;
}

void NavMeshAgent::Update() {
  float dt = Time::DeltaTime();
  if (!hasPath_ || isStopped) {
    velocity_ = Vec3(0.0f);
    return;
  }
  // A zero time step keeps the velocity, so speeding up resumes where it left off.
  if (dt <= 0.0f) return;

  Transform& t = GetTransform();
  Vec3 pos = t.Position();
  Vec3 to(destination_.x - pos.x, 0.0f, destination_.z - pos.z);
  float dist = glm::length(to);
  float stopAt = NonNegative(stoppingDistance);
  if (dist <= std::max(stopAt, kArrived)) {
    velocity_ = Vec3(0.0f);
    return;
  }
  Vec3 dir = to / dist;

  // Top speed, capped so the agent can still brake to rest by the stopping distance.
  float accel = NonNegative(acceleration);
  float target = NonNegative(speed);
  // From v² = 2·a·d: with acceleration 8 and 0.25 units left the cap is 2 units per second. The
  // arrival check above keeps the root's argument positive.
  if (autoBraking && accel > 0.0f) target = std::min(target, std::sqrt(2.0f * accel * (dist - stopAt)));
  // Only the magnitude carries over, so a new destination redirects the agent at full current
  // speed.
  float current = glm::length(velocity_);
  if (accel > 0.0f && current < target) {
    current = std::min(target, current + accel * dt);
  } else {
    current = target;  // braking is never slower than needed
  }

  float step = current * dt;
  // Landing exactly on the destination prevents overshooting and swinging back on long frames.
  if (step >= dist) {
    t.SetPosition(Vec3(destination_.x, pos.y, destination_.z));
    velocity_ = Vec3(0.0f);
  } else {
    t.SetPosition(pos + dir * step);
    velocity_ = dir * current;
  }
  if (updateRotation && current > 0.0f) TurnToward(dir, dt);
}

void NavMeshAgent::TurnToward(Vec3 direction, float dt) {
  Transform& t = GetTransform();
  Vec3 f = t.Forward();
  float currentYaw = std::atan2(f.x, f.z) * kRad2Deg;
  float targetYaw = std::atan2(direction.x, direction.z) * kRad2Deg;
  // Wraps the difference into -180 to 180 for the shorter way round: from 170 to -170 gives 20,
  // not -340.
  float delta = std::remainder(targetYaw - currentYaw, 360.0f);
  float maxTurn = NonNegative(angularSpeed) * dt;
  float turn = std::clamp(delta, -maxTurn, maxTurn);
  if (turn == 0.0f) return;
  t.SetRotation(AngleAxis(currentYaw + turn, Vec3(0, 1, 0)));
}

}  // namespace engine::nav

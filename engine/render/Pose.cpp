/*
 * Turns a part's rest placement into its placement for one moment, choosing the motion by role and
 * reading only the part and the state. Approach stands apart and steps a blend weight without
 * overshooting its target. Neither keeps anything between calls, so the caller must advance phase,
 * weights and age.
 */
#include "engine/render/Pose.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ShapeMesh.h"

namespace engine::render {
namespace {

// Rotation of `degrees` about the x axis through the pivot height (the part's
// top centre when none is given).
Mat4 SwingAbout(const ModelPart& part, float pivotHeight, float degrees) {
  Vec3 hip = part.position + Vec3(0.0f, 0.5f * part.size.y, 0.0f);
  if (pivotHeight >= 0.0f) hip.y = pivotHeight;
  // Applied to a point from right to left: place the part, move the pivot to the origin, turn,
  // move back. The pivot itself therefore stays where it is.
  Mat4 m = glm::translate(Mat4(1.0f), hip);
  m = glm::rotate(m, degrees * kDeg2Rad, Vec3(1, 0, 0));
  m = glm::translate(m, -hip);
  return m * PartPlacement(part.position, part.rotation);
}

}  // namespace

float Approach(float current, float target, float rate, float dt) {
  float step = rate * dt;
  if (current < target) return std::min(current + step, target);
  return std::max(current - step, target);
}

PosedPart PosePart(const ModelPart& part, const PoseState& s) {
  PosedPart out;
  out.size = part.size;
  const std::string& role = part.role;
  float swing = std::sin(s.walkPhase) * s.walkWeight;
  float bob = std::fabs(std::sin(s.walkPhase)) * kStepBob * s.walkWeight;
  if (role == "legL" || role == "legR") {
    float sign = role == "legL" ? 1.0f : -1.0f;
    out.placement = SwingAbout(part, s.hipHeight, sign * swing * kLegSwingDegrees);
  } else if (role == "armL" || role == "armR") {
    // Arms swing against the leg on their side, less while carrying.
    float sign = role == "armL" ? -1.0f : 1.0f;
    // At full carry the swing shrinks to 24 * 0.2 = 4.8 degrees, added to the -80 degree lift.
    float walk = sign * swing * kArmSwingDegrees * (1.0f - 0.8f * s.carryWeight);
    out.placement = glm::translate(Mat4(1.0f), Vec3(0, bob, 0)) *
                    SwingAbout(part, s.shoulderHeight, walk + kCarryDegrees * s.carryWeight);
  } else if (role == "body" || role == "head") {
    out.placement = PartPlacement(part.position + Vec3(0, bob, 0), part.rotation);
  } else if (role == "puff") {
    float t = s.age / kPuffSeconds;
    if (t >= 1.0f || t < 0.0f) {
      out.visible = false;
      return out;
    }
    // Quick at first, then slowing: at t = 0.5 ease is 0.75, so the offset is 2.875 times the rest
    // position, the size 0.7 times and alpha 0.5.
    float ease = 1.0f - (1.0f - t) * (1.0f - t);
    out.placement = PartPlacement(part.position * (1.0f + 2.5f * ease), part.rotation);
    out.size = part.size * (0.4f + 0.8f * ease) * (1.0f - 0.6f * t);
    out.alpha = 1.0f - t;
  } else {
    out.placement = PartPlacement(part.position, part.rotation);
  }
  return out;
}

}  // namespace engine::render

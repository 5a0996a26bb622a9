#pragma once
// Pose: how the renderer moves a model's animated parts. Pure math, so the
// look of a walk or a carry can be tested without a window.
//
// A part's `role` decides: "legL"/"legR" swing about their hip (the top of
// the part), "armL"/"armR" swing against the legs and lift forward to carry,
// "body"/"head" bob with each step, "puff" parts fly outward and fade over
// kPuffSeconds after the object appears. Unknown roles are static. Legs turn
// about the hip height and arms about the shoulder height when the state
// gives them (a model's "hip" and "shoulder" anchors), so a shoe or a hand
// moves with its limb; otherwise each part turns about its own top. The
// PoseState comes from the object's Animator (walk and carry) and its age.
#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace engine::render {

struct PoseState {
  float walkPhase = 0.0f;    // radians; one stride per 2π
  float walkWeight = 0.0f;   // 0 standing .. 1 walking
  float carryWeight = 0.0f;  // 0 arms down .. 1 arms forward
  float age = 1.0e9f;        // seconds since the object appeared
  float hipHeight = -1.0f;       // pivot height of "leg" parts; < 0: each part's top
  float shoulderHeight = -1.0f;  // pivot height of "arm" parts; < 0: each part's top
};

struct PosedPart {
  Mat4 placement{1.0f};  // translation and rotation in object space
  Vec3 size{1.0f};
  float alpha = 1.0f;    // multiplies the part's colour alpha
  bool visible = true;
};

inline constexpr float kPuffSeconds = 0.6f;
inline constexpr float kLegSwingDegrees = 32.0f;
inline constexpr float kArmSwingDegrees = 24.0f;
inline constexpr float kCarryDegrees = -80.0f;  // about x: a hanging arm points forward (+z)
inline constexpr float kStepBob = 0.06f;
/// Strides per second of animator playback time at speed 1.
inline constexpr float kStridesPerSecond = 0.8f;

PosedPart PosePart(const ModelPart& part, const PoseState& state);

/// Moves `current` towards `target` by at most `rate × dt` (for blending weights).
float Approach(float current, float target, float rate, float dt);

}  // namespace engine::render

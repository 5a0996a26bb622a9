#pragma once
// Math vocabulary of the engine: GLM vectors and quaternions, plus the few
// conversions the game relies on.
//
// Coordinates: Y is up, +Z forward, as the authored numbers assume. Euler angles
// are degrees applied Z first, then X, then Y (q = qY * qX * qZ). Reading Euler
// angles back gives each angle in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

/// A ray: origin and a unit direction.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Identity rotation.
inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat EulerToQuat(Vec3 eulerDegrees);

/// Euler angles in degrees (Z, X, Y order), each in [0, 360).
Vec3 QuatToEuler(Quat q);

/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

/// Length of `v`, 0 for the zero vector.
inline float Length(Vec3 v) { return glm::length(v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

/// `v` normalised, or the zero vector when `v` is not longer than 1e-5.
Vec3 NormalizedOrZero(Vec3 v);

}  // namespace engine

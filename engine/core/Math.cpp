#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len <= 0.0f) return QuatIdentity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat EulerToQuat(Vec3 e) {
  Quat qx = glm::angleAxis(e.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(e.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(e.z * kDeg2Rad, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

float WrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Tiny negative zero or rounding just below 360 read as 0.
  if (r > 359.9999f) r = 0.0f;
  return r;
}

Vec3 QuatToEuler(Quat q) {
  // For R = Ry * Rx * Rz: R[1][2] (row 1, column 2) = -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // GLM is column-major: m[col][row].
  float m12 = m[2][1];
  float sx = glm::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);  // R[0][2], R[2][2]
    z = std::atan2(m[0][1], m[1][1]);  // R[1][0], R[1][1]
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vec3(WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg));
}

Vec3 NormalizedOrZero(Vec3 v) {
  float len = glm::length(v);
  if (len <= 1e-5f) return Vec3(0.0f);
  return v / len;
}

}  // namespace engine

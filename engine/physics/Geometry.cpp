#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kTinyLength = 1e-8f;
constexpr float kParallel = 1e-6f;

// True when `p` lies in the box (closed). A box holding the other's centre
// overlaps it, which settles most pairs of an item and its own segment.
bool HoldsPoint(const WorldShape& box, Vec3 p) {
  const Vec3 d = p - box.center;
  return std::fabs(glm::dot(d, box.axes[0])) <= box.halfExtents.x &&
         std::fabs(glm::dot(d, box.axes[1])) <= box.halfExtents.y &&
         std::fabs(glm::dot(d, box.axes[2])) <= box.halfExtents.z;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  if (HoldsPoint(a, b.center) || HoldsPoint(b, a.center)) return true;
  // Separating axes: three face normals of each box and the nine edge cross
  // products. R[i][j] expresses b's axis j in a's frame. The loops are
  // unrolled: with every index fixed, the values stay in registers.
  float r[3][3];
  float absR[3][3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // The epsilon keeps near-parallel edge axes from reading as separating.
      absR[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  }
  Vec3 d = b.center - a.center;
  float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;

#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i];
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
#pragma GCC unroll 3
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float rb = eb[j];
    float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + rb) return false;
  }
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const int i1 = i == 2 ? 0 : i + 1;
    const int i2 = i == 0 ? 2 : i - 1;
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      const int j1 = j == 2 ? 0 : j + 1;
      const int j2 = j == 0 ? 2 : j - 1;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
  Vec3 d = s.center - box.center;
  float dist2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float p = glm::dot(d, box.axes[i]);
    float excess = std::fabs(p) - box.halfExtents[i];
    if (excess > 0.0f) dist2 += excess * excess;
  }
  return dist2 <= s.radius * s.radius;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
  Vec3 d = a.center - b.center;
  float r = a.radius + b.radius;
  return glm::dot(d, d) <= r * r;
}

bool RayBox(Vec3 origin, Vec3 dir, float maxDistance, const WorldShape& box, RayContact& out) {
  Vec3 rel = origin - box.center;
  float tMin = -std::numeric_limits<float>::infinity();
  float tMax = std::numeric_limits<float>::infinity();
  int entryAxis = -1;
  float entrySign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float o = glm::dot(rel, box.axes[i]);
    float v = glm::dot(dir, box.axes[i]);
    float e = box.halfExtents[i];
    if (std::fabs(v) < kTinyLength) {
      if (std::fabs(o) > e) return false;
      continue;
    }
    float t1 = (-e - o) / v;
    float t2 = (e - o) / v;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tMin) {
      tMin = t1;
      entryAxis = i;
      entrySign = v > 0.0f ? -1.0f : 1.0f;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  // tMin <= 0: the origin is inside (or the box is behind), which never hits.
  if (entryAxis < 0 || tMin <= 0.0f || tMin > maxDistance) return false;
  out.distance = tMin;
  out.point = origin + dir * tMin;
  out.normal = box.axes[entryAxis] * entrySign;
  return true;
}

bool RaySphere(Vec3 origin, Vec3 dir, float maxDistance, const WorldShape& s, RayContact& out) {
  Vec3 m = origin - s.center;
  float b = glm::dot(m, dir);
  float c = glm::dot(m, m) - s.radius * s.radius;
  if (c <= 0.0f) return false;  // origin inside or on the surface
  if (b > 0.0f) return false;   // pointing away
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0.0f || t > maxDistance) return false;
  out.distance = t;
  out.point = origin + dir * t;
  out.normal = NormalizedOrZero(out.point - s.center);
  return true;
}

}  // namespace

Vec3 WorldShape::Extent() const {
  if (kind == ShapeKind::Sphere) return Vec3(radius);
  Vec3 ext(0.0f);
  for (int i = 0; i < 3; ++i) ext += glm::abs(axes[i]) * halfExtents[i];
  return ext;
}

Aabb WorldShape::Bounds() const {
  const Vec3 ext = Extent();
  return {center - ext, center + ext};
}

WorldShape MakeBox(const Mat4& m, Vec3 center, Vec3 size) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = Vec3(m * Vec4(center, 1.0f));
  Vec3 cols[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  float lens[3] = {glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2])};
  for (int i = 0; i < 3; ++i) s.halfExtents[i] = 0.5f * std::fabs(size[i]) * lens[i];

  // Orthonormal axes from the matrix columns (Gram-Schmidt), so skewed
  // parents still give a proper box; a zero column falls back to world axes.
  if (lens[0] > kTinyLength && lens[1] > kTinyLength) {
    Vec3 u0 = cols[0] / lens[0];
    Vec3 u1 = cols[1] - u0 * glm::dot(cols[1], u0);
    float l1 = glm::length(u1);
    if (l1 > kTinyLength) {
      u1 /= l1;
      s.axes[0] = u0;
      s.axes[1] = u1;
      s.axes[2] = glm::cross(u0, u1);
    }
  }
  return s;
}

WorldShape MakeSphere(const Mat4& m, Vec3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = Vec3(m * Vec4(center, 1.0f));
  float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  s.radius = std::fabs(radius) * scale;
  return s;
}

bool RayShape(Vec3 origin, Vec3 direction, float maxDistance, const WorldShape& shape, RayContact& out) {
  if (!(maxDistance >= 0.0f)) return false;  // also refuses NaN
  if (shape.kind == ShapeKind::Sphere) return RaySphere(origin, direction, maxDistance, shape, out);
  return RayBox(origin, direction, maxDistance, shape, out);
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) return SphereSphere(a, b);
  if (a.kind == ShapeKind::Sphere) return SphereBox(a, b);
  if (b.kind == ShapeKind::Sphere) return SphereBox(b, a);
  return BoxBox(a, b);
}

}  // namespace engine::physics

#pragma once
// physics geometry: the world-space shapes the physics works on and the exact
// tests between them (ray against box or sphere; box-box by separating axes,
// sphere-box by closest point, sphere-sphere). Pure functions on plain values:
// no scene objects, no allocation. Colliders turn their settings and their
// Transform into a WorldShape; the World and the ray casts use these tests.
//
// Degenerate input is tolerated: a box with a zero extent is a flat plate, a
// sphere of radius 0 is a point; a zero ray direction hits nothing.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::physics {

/// Axis-aligned bounds in world space.
struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  /// The smallest bounds holding both.
  Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
  Aabb Translated(Vec3 d) const { return {min + d, max + d}; }
};

enum class ShapeKind : uint8_t { Box, Sphere };

/// A collider's shape placed in the world. A box is oriented: `axes` are unit
/// and orthogonal, `halfExtents` measured along them. A sphere uses `radius`.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0.0f};
  Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 halfExtents{0.5f};
  float radius = 0.5f;

  Aabb Bounds() const;
  /// Half the size of Bounds(): Bounds() is center - Extent() to center + Extent().
  Vec3 Extent() const;
  void Translate(Vec3 d) { center += d; }
};

/// Oriented box of local `size` around local `center` under `localToWorld`.
/// Scale, including negative scale, stretches the box; skew is squared off.
WorldShape MakeBox(const Mat4& localToWorld, Vec3 center, Vec3 size);
/// Sphere of local `radius` around local `center` under `localToWorld`; the
/// radius grows with the largest absolute scale of the three axes.
WorldShape MakeSphere(const Mat4& localToWorld, Vec3 center, float radius);

/// Where a ray meets a shape.
struct RayContact {
  float distance = 0.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

/// Ray (unit `direction`) against a shape, within [0, maxDistance]. A ray
/// whose origin lies inside the shape does not hit it: a ray cast from inside
/// an object looks past that object's own collider.
bool RayShape(Vec3 origin, Vec3 direction, float maxDistance, const WorldShape& shape, RayContact& out);

/// True when the two shapes overlap or touch.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace engine::physics

// Physics geometry: world shapes from transforms, ray tests and overlap tests.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/Geometry.h"

using namespace engine;
using namespace engine::physics;

namespace {

// Matrix products apply from right to left: a point is scaled first, then turned, then moved. In
// another order the scale would stretch the offset or skew the turned shape.
Mat4 Place(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f)) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(EulerToQuat(eulerDegrees)) *
         glm::scale(Mat4(1.0f), scale);
}

// The size is given as full edge lengths, so a default box reaches 0.5 to each side of its
// position.
WorldShape Box(Vec3 position, Vec3 size = Vec3(1.0f), Vec3 euler = Vec3(0.0f)) {
  return MakeBox(Place(position, euler), Vec3(0.0f), size);
}
WorldShape Ball(Vec3 position, float radius = 0.5f) { return MakeSphere(Place(position), Vec3(0.0f), radius); }

}  // namespace

TEST(Geometry, BoxFollowsRotationScaleAndCenter) {
  // The offset of 0.5 along local x is doubled by the scale to 1 and turned toward -z, so the
  // centre's z is 3 - 1 = 2 while its x stays 1.
  WorldShape s = MakeBox(Place(Vec3(1, 2, 3), Vec3(0, 90, 0), Vec3(2, 1, 1)), Vec3(0.5f, 0, 0), Vec3(1, 2, 3));
  // Local +x turns to world -z under a 90 degree yaw; the centre offset is scaled too.
  EXPECT_NEAR(s.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(s.center.z, 2.0f, 1e-5f);
  // Half extents are kept along the box's own axes: size (1, 2, 3) times scale (2, 1, 1), halved,
  // is (1, 1, 1.5).
  EXPECT_NEAR(s.halfExtents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(s.halfExtents.y, 1.0f, 1e-5f);
  EXPECT_NEAR(s.halfExtents.z, 1.5f, 1e-5f);
  Aabb b = s.Bounds();
  // The bounds lie along the world axes, so the turned box has 1.5 to each side of x = 1 and 1 to
  // each side of z = 2.
  EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max.x, 2.5f, 1e-5f);
  EXPECT_NEAR(b.min.z, 1.0f, 1e-5f);
  EXPECT_NEAR(b.max.z, 3.0f, 1e-5f);
}

TEST(Geometry, SphereRadiusGrowsWithLargestScale) {
  // The largest scale by absolute value counts, here 3 from the -3, giving a radius of 0.5 * 3 =
  // 1.5.
  WorldShape s = MakeSphere(Place(Vec3(0.0f), Vec3(0.0f), Vec3(1, -3, 2)), Vec3(0.0f), 0.5f);
  EXPECT_FLOAT_EQ(s.radius, 1.5f);
}

struct OverlapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

TEST(Geometry, ShapesOverlapTable) {
  // Touching counts as overlap. The corner case is about true distance: the ball's centre is 0.35
  // from the box corner in x and in y, about 0.495 in all and more than its radius of 0.45, though
  // their bounds cross. The turned box reaches 0.707 along x, so with the other's 0.5 it still
  // meets a box 1.15 away.
  const OverlapCase cases[] = {
      {"boxes apart", Box({0, 0, 0}), Box({1.5f, 0, 0}), false},
      {"boxes crossing", Box({0, 0, 0}), Box({0.9f, 0.2f, -0.3f}), true},
      {"boxes touching", Box({0, 0, 0}), Box({1.0f, 0, 0}), true},
      // Bounds overlap but an edge axis separates: two 45-degree boxes corner to corner.
      {"rotated boxes separated by edge axis", Box({0, 0, 0}, Vec3(1), {0, 45, 0}),
       Box({1.3f, 0, 1.3f}, Vec3(1), {0, 45, 0}), false},
      {"rotated box into box", Box({0, 0, 0}, Vec3(1), {0, 45, 0}), Box({1.15f, 0, 0}), true},
      {"flat plate in box", Box({0, 0, 0}, {4, 0, 4}), Box({1, 0.4f, 1}), true},
      {"sphere near box corner outside", Ball({0.85f, 0.85f, 0}, 0.45f), Box({0, 0, 0}), false},
      {"sphere on box face", Ball({0.9f, 0, 0}, 0.45f), Box({0, 0, 0}), true},
      {"box then sphere", Box({0, 0, 0}), Ball({0, 0.9f, 0}, 0.45f), true},
      {"spheres apart", Ball({0, 0, 0}), Ball({1.01f, 0, 0}), false},
      {"spheres overlapping", Ball({0, 0, 0}), Ball({0.99f, 0, 0}), true},
  };
  for (const auto& c : cases) {
    // Both orders are tried because the answer must not depend on which shape comes first.
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

// The distance and normal are compared for hits alone; rows that miss leave them at zero.
struct RayCase {
  const char* name;
  WorldShape shape;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  bool hit;
  float distance;
  Vec3 normal;
};

TEST(Geometry, RayShapeTable) {
  const float inf = std::numeric_limits<float>::infinity();
  // The reach is inclusive, and a ray that starts inside a shape does not hit it. The turned box
  // has its near edge at z = 4 - 0.7071; at x = 0.1 the face lies 0.1 deeper, which gives 4.1 -
  // 0.7071.
  const RayCase cases[] = {
      {"box front face", Box({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
      {"box out of reach", Box({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.0f, false, 0, {}},
      {"box exactly at reach", Box({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.5f, true, 4.5f, {0, 0, -1}},
      {"box behind", Box({0, 0, -5}), {0, 0, 0}, {0, 0, 1}, inf, false, 0, {}},
      {"box beside", Box({2, 0, 5}), {0, 0, 0}, {0, 0, 1}, inf, false, 0, {}},
      {"origin inside box", Box({0, 0, 0}, Vec3(2)), {0, 0, 0}, {0, 1, 0}, inf, false, 0, {}},
      {"box from above", Box({0, 0, 0}, {4, 1, 4}), {1, 10, 1}, {0, -1, 0}, inf, true, 9.5f, {0, 1, 0}},
      // Just right of the corner of a box turned 45 degrees: the face on the +x side.
      {"turned box", Box({0, 0, 4}, Vec3(1), {0, 45, 0}), {0.1f, 0, 0}, {0, 0, 1}, inf, true,
       4.1f - 0.70710678f, {0.70710678f, 0, -0.70710678f}},
      {"sphere", Ball({0, 3, 0}, 1.0f), {0, 0, 0}, {0, 1, 0}, inf, true, 2.0f, {0, -1, 0}},
      {"origin inside sphere", Ball({0, 0, 0}, 1.0f), {0, 0.5f, 0}, {0, 1, 0}, inf, false, 0, {}},
      {"sphere missed", Ball({1.2f, 3, 0}, 1.0f), {0, 0, 0}, {0, 1, 0}, inf, false, 0, {}},
      {"negative reach", Ball({0, 3, 0}, 1.0f), {0, 0, 0}, {0, 1, 0}, -1.0f, false, 0, {}},
  };
  for (const auto& c : cases) {
    RayContact contact;
    bool hit = RayShape(c.origin, c.direction, c.maxDistance, c.shape, contact);
    ASSERT_EQ(hit, c.hit) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(contact.distance, c.distance, 1e-4f) << c.name;
    // The directions in the table have unit length, so origin plus direction times distance is the
    // point of contact.
    EXPECT_NEAR(glm::length(contact.point - (c.origin + c.direction * c.distance)), 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(contact.normal - c.normal), 0.0f, 1e-4f) << c.name;
  }
}

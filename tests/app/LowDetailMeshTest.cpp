// brindle::render::BuildLowDetailMesh: the coarse round meshes keep the full
// meshes' contract (unit box, outward triangles, unit normals) with fewer triangles.
#include "app/render/LowDetailMesh.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using engine::render::Shape;

// Holds the coarse round meshes to the rules of the full ones. The parameterised test builds one
// coarse mesh per shape, weighs its index count against the full mesh, then walks the vertices for
// extent and normal length and the triangles for winding. A plain test covers shapes without a
// coarse form, which must answer false and give an empty mesh.
class LowDetailMeshTest : public ::testing::TestWithParam<Shape> {};

TEST_P(LowDetailMeshTest, FillsTheUnitBoxFacingOutWithFewerTriangles) {
  const Shape shape = GetParam();
  ASSERT_TRUE(brindle::render::HasLowDetailMesh(shape));
  const engine::render::MeshData coarse = brindle::render::BuildLowDetailMesh(shape);
  const engine::render::MeshData full = engine::render::BuildShapeMesh(shape);
  ASSERT_FALSE(coarse.indices.empty());
  ASSERT_EQ(coarse.indices.size() % 3, 0u);
  // Both meshes use three indices per triangle, so index counts compare like triangle counts: 600
  // full indices allow at most 300 coarse ones.
  EXPECT_LE(coarse.indices.size() * 2, full.indices.size()) << "at most half the triangles";

  // The bounds start inside out, so the first vertex replaces both.
  engine::Vec3 lo(1e9f), hi(-1e9f);
  for (const engine::render::MeshVertex& v : coarse.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(lo[axis], -0.5f - 1e-5f) << axis;
    EXPECT_LE(hi[axis], 0.5f + 1e-5f) << axis;
    // A coarse ring of eight sides still reaches within a few percent of the box.
    EXPECT_LT(lo[axis], -0.45f) << axis;
    EXPECT_GT(hi[axis], 0.45f) << axis;
  }
  for (size_t i = 0; i < coarse.indices.size(); i += 3) {
    ASSERT_LT(coarse.indices[i + 2], coarse.vertices.size());
    const auto& a = coarse.vertices[coarse.indices[i]];
    const auto& b = coarse.vertices[coarse.indices[i + 1]];
    const auto& c = coarse.vertices[coarse.indices[i + 2]];
    // The cross product follows the order a, b, c, so swapping two indices flips its sign. Its
    // length doesn't matter, but a triangle without area gives zero and fails the strict checks
    // below.
    const engine::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    // Convex shapes: every face points away from the inside.
    EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - engine::Vec3(0.0f, -0.2f, 0.0f)), 0.0f)
        << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(RoundShapes, LowDetailMeshTest, ::testing::Values(Shape::Sphere, Shape::RoundBox, Shape::Dome),
                         [](const auto& info) {
                           switch (info.param) {
                             case Shape::Sphere: return std::string("Sphere");
                             case Shape::RoundBox: return std::string("RoundBox");
                             // Dome lands here, and so would a shape newly added to the list;
                             // GoogleTest refuses duplicate names, so a new shape needs its own
                             // case.
                             default: return std::string("Dome");
                           }
                         });

TEST(LowDetailMesh, OtherShapesHaveNoCoarseForm) {
  for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Cone, Shape::Torus, Shape::Wedge, Shape::Slice, Shape::Disc}) {
    EXPECT_FALSE(brindle::render::HasLowDetailMesh(shape)) << static_cast<int>(shape);
    EXPECT_TRUE(brindle::render::BuildLowDetailMesh(shape).indices.empty()) << static_cast<int>(shape);
  }
}

}  // namespace

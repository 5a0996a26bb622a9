// engine::render::ShapeMesh: the unit meshes and the expansion of parts.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ShapeMesh.h"

using namespace engine;
using namespace engine::render;

TEST(ShapeMesh, EveryShapeFillsTheUnitBoxAndFacesOutward) {
  for (Shape shape : kMeshShapes) {
    SCOPED_TRACE(ShapeName(shape));
    MeshData mesh = BuildShapeMesh(shape);
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    Vec3 min(1e9f), max(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
      min = glm::min(min, v.position);
      max = glm::max(max, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    const float flat = shape == Shape::Disc ? 0.0f : 0.5f;
    EXPECT_NEAR(max.x, 0.5f, 0.02f);
    EXPECT_NEAR(min.x, -0.5f, 0.02f);
    EXPECT_NEAR(max.z, 0.5f, 0.02f);
    EXPECT_NEAR(min.z, -0.5f, 0.02f);
    EXPECT_NEAR(max.y, flat, 1e-4f);
    EXPECT_NEAR(min.y, -flat, 1e-4f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
      Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3 << " winds inward";
    }
  }
}

TEST(ShapeMesh, ClosedSolidsEncloseTheirCentre) {
  // Every face of a convex solid has the centre behind it.
  for (Shape shape : {Shape::Box, Shape::RoundBox, Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Dome,
                      Shape::Wedge, Shape::Slice}) {
    SCOPED_TRACE(ShapeName(shape));
    MeshData mesh = BuildShapeMesh(shape);
    Vec3 centre(0.0f, shape == Shape::Dome || shape == Shape::Wedge ? -0.25f : 0.0f, 0.0f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vec3& a = mesh.vertices[mesh.indices[i]].position;
      Vec3 face = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a,
                             mesh.vertices[mesh.indices[i + 2]].position - a);
      EXPECT_GE(glm::dot(face, a - centre), -1e-6f) << "triangle " << i / 3;
    }
  }
}

TEST(ShapeMesh, CapsuleExpandsIntoRoundEndsAndABody) {
  std::vector<Primitive> out;
  ExpandPart(Shape::Capsule, Mat4(1.0f), {0.2f, 1.0f, 0.2f}, out);
  ASSERT_EQ(out.size(), 3u);
  int domes = 0;
  for (const Primitive& p : out) {
    Vec3 top = Vec3(p.partToObject * Vec4(0, 0.5f, 0, 1));
    Vec3 bottom = Vec3(p.partToObject * Vec4(0, -0.5f, 0, 1));
    EXPECT_LE(std::max(top.y, bottom.y), 0.5f + 1e-5f);
    EXPECT_GE(std::min(top.y, bottom.y), -0.5f - 1e-5f);
    if (p.shape == Shape::Dome) {
      ++domes;
      EXPECT_NEAR(std::fabs(top.y - bottom.y), 0.1f, 1e-5f) << "an end cap is half as tall as the capsule is wide";
    }
  }
  EXPECT_EQ(domes, 2);
  // A capsule as wide as it is tall is a ball: just the two caps.
  out.clear();
  ExpandPart(Shape::Capsule, Mat4(1.0f), Vec3(0.4f), out);
  EXPECT_EQ(out.size(), 2u);
}

TEST(ShapeMesh, ZeroSizedPartsAddNothing) {
  std::vector<Primitive> out;
  ExpandPart(Shape::Box, Mat4(1.0f), {1, 0, 1}, out);
  ExpandPart(Shape::Capsule, Mat4(1.0f), {0, 1, 1}, out);
  ExpandPart(Shape::Disc, Mat4(1.0f), {0, 1, 1}, out);
  EXPECT_TRUE(out.empty());
  ExpandPart(Shape::Disc, Mat4(1.0f), {1, 0, 1}, out);  // a disc needs no height
  EXPECT_EQ(out.size(), 1u);
}

TEST(ShapeMesh, PlacementTurnsThenMoves) {
  Mat4 m = PartPlacement({1, 2, 3}, {0, 90, 0});
  Vec3 p = Vec3(m * Vec4(0, 0, 1, 1));  // local forward
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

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

namespace engine::render {
// Failures and listings name a shape, not its bytes.
void PrintTo(Shape shape, std::ostream* os) { *os << ShapeName(shape); }
}  // namespace engine::render

namespace {

// The coarser round meshes keep the full meshes' contract (unit box, outward
// triangles, unit normals) with fewer triangles at each step down.
class CoarseShapeMesh : public ::testing::TestWithParam<Shape> {};

TEST_P(CoarseShapeMesh, FillsTheUnitBoxFacingOutWithFewerTrianglesAtEachDetail) {
  const Shape shape = GetParam();
  ASSERT_TRUE(engine::render::HasCoarseMesh(shape));
  const engine::render::MeshData full = engine::render::BuildShapeMesh(shape);
  size_t finer = full.indices.size();
  for (engine::render::MeshDetail detail : engine::render::kMeshDetails) {
    if (detail == engine::render::MeshDetail::Full) continue;
    SCOPED_TRACE(static_cast<int>(detail));
    const engine::render::MeshData coarse = engine::render::BuildShapeMesh(shape, detail);
    ASSERT_FALSE(coarse.indices.empty());
    ASSERT_EQ(coarse.indices.size() % 3, 0u);
    EXPECT_LE(coarse.indices.size(), finer) << "no more triangles than the detail above";
    finer = coarse.indices.size();
    if (detail >= engine::render::MeshDetail::Coarse) {
      EXPECT_LE(coarse.indices.size() * 2, full.indices.size()) << "at most half the triangles";
    }

    engine::Vec3 lo(1e9f), hi(-1e9f);
    for (const engine::render::MeshVertex& v : coarse.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    // A ring of n sides reaches within 0.5 (1 - cos(pi / n)) of the box on its narrowest axis.
    const float reach = 0.5f * std::cos(engine::kPi / static_cast<float>(engine::render::DetailSegments(detail)));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(lo[axis], -0.5f - 1e-5f) << axis;
      EXPECT_LE(hi[axis], 0.5f + 1e-5f) << axis;
      EXPECT_LT(lo[axis], -reach + 0.08f) << axis;
      EXPECT_GT(hi[axis], reach - 0.08f) << axis;
    }
    for (size_t i = 0; i < coarse.indices.size(); i += 3) {
      ASSERT_LT(coarse.indices[i + 2], coarse.vertices.size());
      const auto& a = coarse.vertices[coarse.indices[i]];
      const auto& b = coarse.vertices[coarse.indices[i + 1]];
      const auto& c = coarse.vertices[coarse.indices[i + 2]];
      const engine::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
      // Convex shapes: every face points away from the inside (a ring has a hole).
      if (shape == Shape::Torus) continue;
      EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - engine::Vec3(0.0f, -0.2f, 0.0f)), 0.0f)
          << "triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RoundShapes, CoarseShapeMesh,
                         ::testing::Values(Shape::Sphere, Shape::RoundBox, Shape::Dome, Shape::Cylinder, Shape::Cone,
                                           Shape::Torus),
                         [](const auto& info) {
                           switch (info.param) {
                             case Shape::Sphere: return std::string("Sphere");
                             case Shape::RoundBox: return std::string("RoundBox");
                             case Shape::Dome: return std::string("Dome");
                             case Shape::Cylinder: return std::string("Cylinder");
                             case Shape::Cone: return std::string("Cone");
                             default: return std::string("Torus");
                           }
                         });

TEST(ShapeMesh, OtherShapesAreTheSameAtEveryDetail) {
  for (Shape shape : {Shape::Box, Shape::Wedge, Shape::Slice, Shape::Disc}) {
    EXPECT_FALSE(engine::render::HasCoarseMesh(shape)) << static_cast<int>(shape);
    for (engine::render::MeshDetail detail : engine::render::kMeshDetails) {
      EXPECT_EQ(engine::render::BuildShapeMesh(shape, detail).indices, engine::render::BuildShapeMesh(shape).indices)
          << static_cast<int>(shape) << " at " << static_cast<int>(detail);
    }
  }
}

// The detail for a size on screen: the coarsest whose outline falls short of the
// round one by no more than the error, r (1 - cos(pi / n)) for n sides.
TEST(ShapeMesh, DetailForSizeKeepsTheOutlineWithinTheError) {
  using engine::render::MeshDetail;
  struct Case {
    float radiusPixels;
    float error;
    MeshDetail want;
  };
  const Case cases[] = {
      {1.0f, 0.75f, MeshDetail::Speck},    {2.5f, 0.75f, MeshDetail::Speck},   {3.0f, 0.75f, MeshDetail::Tiny},
      {5.5f, 0.75f, MeshDetail::Tiny},     {6.0f, 0.75f, MeshDetail::Coarse},  {9.8f, 0.75f, MeshDetail::Coarse},
      {10.0f, 0.75f, MeshDetail::Medium},  {15.0f, 0.75f, MeshDetail::Medium}, {16.0f, 0.75f, MeshDetail::Fine},
      {22.0f, 0.75f, MeshDetail::Fine},    {22.1f, 0.75f, MeshDetail::Full},   {400.0f, 0.75f, MeshDetail::Full},   {1.0f, 0.0f, MeshDetail::Full},     {1.0f, -1.0f, MeshDetail::Full},
      {NAN, 0.75f, MeshDetail::Full},      {1.0f, NAN, MeshDetail::Full},      {0.0f, 0.75f, MeshDetail::Speck},
      {19.0f, 1.5f, MeshDetail::Coarse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::render::DetailForSize(c.radiusPixels, c.error), c.want) << c.radiusPixels << " px, " << c.error;
  }
  for (MeshDetail d : engine::render::kMeshDetails) {
    if (d == MeshDetail::Full) continue;
    const float n = static_cast<float>(engine::render::DetailSegments(d));
    const float largest = 0.75f / (1.0f - std::cos(engine::kPi / n));
    EXPECT_EQ(engine::render::DetailForSize(largest * 0.999f, 0.75f) <= d, true) << static_cast<int>(d);
  }
}

// Fine differs from Full only in the flat ends of the shapes that have them: a
// cylinder's caps get as many sides as its walls. The other round shapes stay Full,
// so their parts share one batch.
TEST(ShapeMesh, FineDetailCutsOnlyTheFlatEnds) {
  using engine::render::MeshDetail;
  for (Shape shape : {Shape::Sphere, Shape::RoundBox, Shape::Torus, Shape::Dome, Shape::Cylinder, Shape::Cone}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const bool ends = engine::render::HasFlatEnds(shape);
    EXPECT_EQ(engine::render::DetailForShape(shape, 16.0f, 0.75f), ends ? MeshDetail::Fine : MeshDetail::Full);
    EXPECT_EQ(engine::render::DetailForShape(shape, 40.0f, 0.75f), MeshDetail::Full);
    EXPECT_EQ(engine::render::DetailForShape(shape, 12.0f, 0.75f), MeshDetail::Medium);
    const size_t full = engine::render::BuildShapeMesh(shape).indices.size();
    const size_t fine = engine::render::BuildShapeMesh(shape, MeshDetail::Fine).indices.size();
    EXPECT_EQ(fine < full, ends);
    EXPECT_EQ(engine::render::IsDrawnDetail(shape, MeshDetail::Fine), ends);
    for (float radius = 0.0f; radius < 60.0f; radius += 0.5f) {
      EXPECT_TRUE(engine::render::IsDrawnDetail(shape, engine::render::DetailForShape(shape, radius, 0.75f))) << radius;
    }
  }
  for (engine::render::MeshDetail detail : engine::render::kMeshDetails) {
    EXPECT_EQ(engine::render::IsDrawnDetail(Shape::Box, detail), detail == MeshDetail::Full);
  }
  // Walls of 12 quads (24 triangles) and two caps of 12 sides (10 triangles each).
  EXPECT_EQ(engine::render::BuildShapeMesh(Shape::Cylinder, MeshDetail::Fine).indices.size(), 3u * (24 + 2 * 10));
  EXPECT_EQ(engine::render::BuildShapeMesh(Shape::Cylinder).indices.size(), 3u * (24 + 2 * 22));
}

// A point that pieces of a surface share with one normal is one vertex, so the vertex
// shader runs once for it: a round box's edges and corners, a sphere's pole. Faces that
// meet at a hard edge keep their own vertices (their normals differ).
TEST(ShapeMesh, SharedPointsAreOneVertex) {
  for (Shape shape : engine::render::kMeshShapes) {
    for (engine::render::MeshDetail detail : engine::render::kMeshDetails) {
      const engine::render::MeshData mesh = engine::render::BuildShapeMesh(shape, detail);
      for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        for (size_t j = i + 1; j < mesh.vertices.size(); ++j) {
          EXPECT_FALSE(mesh.vertices[i].position == mesh.vertices[j].position &&
                       mesh.vertices[i].normal == mesh.vertices[j].normal)
              << static_cast<int>(shape) << " at " << static_cast<int>(detail) << ": vertices " << i << " and " << j;
        }
      }
    }
  }
  // The round box's points lie on a grid of four lines a side: 4^3 - 2^3 of them on its surface.
  EXPECT_EQ(engine::render::BuildShapeMesh(Shape::RoundBox).vertices.size(), 56u);
  EXPECT_EQ(engine::render::BuildShapeMesh(Shape::Box).vertices.size(), 24u) << "a box's corners keep a vertex per face";
}

TEST(ShapeMesh, DiscOfAnyNumberOfSidesFacesUp) {
  for (int sides : {3, 12, 24}) {
    const engine::render::MeshData disc = engine::render::BuildDisc(sides);
    ASSERT_EQ(disc.vertices.size(), static_cast<size_t>(sides));
    EXPECT_EQ(disc.indices.size(), 3u * static_cast<size_t>(sides - 2));
    for (const engine::render::MeshVertex& v : disc.vertices) {
      EXPECT_NEAR(glm::length(engine::Vec2(v.position.x, v.position.z)), 0.5f, 1e-6f);
      EXPECT_EQ(v.position.y, 0.0f);
    }
    for (size_t i = 0; i < disc.indices.size(); i += 3) {
      const engine::Vec3 a = disc.vertices[disc.indices[i]].position, b = disc.vertices[disc.indices[i + 1]].position,
                         c = disc.vertices[disc.indices[i + 2]].position;
      EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
  }
  EXPECT_EQ(engine::render::BuildDisc(24).indices, engine::render::BuildShapeMesh(Shape::Disc).indices);
}

}  // namespace

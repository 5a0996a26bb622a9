#pragma once
// ShapeMesh: triangle meshes of the model shapes, built on the CPU so the
// window renderer only uploads them and tests can check them headless.
//
// Every mesh fills the unit box [-0.5, 0.5]^3 (a Disc is the flat circle at
// y = 0). Triangles wind counter-clockwise seen from outside, that is
// cross(b - a, c - a) points out of the solid, in the engine's own axes; the
// renderer accounts for its mirror into GL space. Hard edges get split
// vertices so low-poly faces read as faces; rounded surfaces share normals.
//
// ExpandPart turns one authored part into the unit primitives drawn for it
// (a Capsule becomes a cylinder and two domes, so its ends stay round however
// it is stretched).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace engine::render {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // three per triangle
};

/// The shapes a mesh exists for (every Shape except Capsule, which expands).
inline constexpr Shape kMeshShapes[] = {Shape::Box,   Shape::RoundBox, Shape::Sphere, Shape::Dome,
                                        Shape::Cylinder, Shape::Cone,  Shape::Torus,  Shape::Wedge,
                                        Shape::Slice, Shape::Disc};

/// How finely a round surface is cut, finest first: the coarser ones are for
/// parts that cover fewer pixels on screen (see DetailForSize). Full and Fine
/// have the same walls; Full's flat ends (a cylinder's, a cone's and a dome's)
/// have twice their sides, for parts so large that twelve would show.
enum class MeshDetail { Full, Fine, Medium, Coarse, Tiny, Speck };
inline constexpr MeshDetail kMeshDetails[] = {MeshDetail::Full,   MeshDetail::Fine, MeshDetail::Medium,
                                              MeshDetail::Coarse, MeshDetail::Tiny, MeshDetail::Speck};
inline constexpr int kMeshDetailCount = 6;

/// True for the round shapes (Sphere, RoundBox, Dome, Cylinder, Cone, Torus),
/// whose coarser details have fewer triangles; the others are the same at every detail.
bool HasCoarseMesh(Shape shape);

/// True for the round shapes with flat ends (Cylinder, Cone, Dome), whose Fine
/// mesh differs from their Full one.
bool HasFlatEnds(Shape shape);

/// True when a part of `shape` can be drawn with its mesh at `detail`: the Full
/// one of every shape, the others of the round shapes (Fine only for those with
/// flat ends; see DetailForShape).
bool IsDrawnDetail(Shape shape, MeshDetail detail);

/// Sides of a round cross-section at `detail` (12, 12, 10, 8, 6, 4).
int DetailSegments(MeshDetail detail);

/// The coarsest detail whose outline strays from the true round outline by at
/// most `pixelError` pixels, for a part whose bounding radius covers
/// `radiusPixels` on screen: a polygon of n sides around a circle of radius r
/// falls short of it by r (1 - cos(pi / n)). Full for a non-positive or NaN error.
MeshDetail DetailForSize(float radiusPixels, float pixelError);

/// DetailForSize for a part of `shape`: Fine is Full for a shape without flat
/// ends, as its two meshes are the same and one batch draws them.
MeshDetail DetailForShape(Shape shape, float radiusPixels, float pixelError);

/// A flat circle of `sides` (at least 3) at y = 0, facing up, radius 0.5.
MeshData BuildDisc(int sides);

/// The unit mesh of `shape`. Capsule gives an empty mesh (see ExpandPart).
MeshData BuildShapeMesh(Shape shape, MeshDetail detail = MeshDetail::Full);

/// One unit primitive: its mesh shape and the matrix that places the unit box
/// in the object's local space.
struct Primitive {
  Shape shape = Shape::Box;
  Mat4 partToObject{1.0f};
};

/// Where a part sits in object space: translation and rotation, no scale.
Mat4 PartPlacement(Vec3 position, Vec3 rotationDegrees);

/// Appends the primitives of a part of `shape` and `size`, placed by
/// `placement` (from PartPlacement, possibly animated), to `out`. A part with
/// a zero size on some axis adds nothing (a Disc needs only x and z).
void ExpandPart(Shape shape, const Mat4& placement, Vec3 size, std::vector<Primitive>& out);

}  // namespace engine::render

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
/// parts that cover fewer pixels on screen (see DetailForSize).
enum class MeshDetail { Full, Medium, Coarse, Tiny, Speck };
inline constexpr MeshDetail kMeshDetails[] = {MeshDetail::Full, MeshDetail::Medium, MeshDetail::Coarse,
                                              MeshDetail::Tiny, MeshDetail::Speck};
inline constexpr int kMeshDetailCount = 5;

/// True for the round shapes (Sphere, RoundBox, Dome, Cylinder, Cone, Torus),
/// whose coarser details have fewer triangles; the others are the same at every detail.
bool HasCoarseMesh(Shape shape);

/// Sides of a round cross-section at `detail` (12, 10, 8, 6, 4).
int DetailSegments(MeshDetail detail);

/// The coarsest detail whose outline strays from the true round outline by at
/// most `pixelError` pixels, for a part whose bounding radius covers
/// `radiusPixels` on screen: a polygon of n sides around a circle of radius r
/// falls short of it by r (1 - cos(pi / n)). Full for a non-positive or NaN error.
MeshDetail DetailForSize(float radiusPixels, float pixelError);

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

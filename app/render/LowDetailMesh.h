#pragma once
// LowDetailMesh: coarser meshes of the round shapes (Sphere, RoundBox, Dome)
// for parts that cover only a few pixels on screen. The scene renderer draws a
// part with these when its projected radius is small; a software rasteriser
// pays for every triangle it bins (time, and memory for the frame in flight),
// while a part a dozen pixels wide looks the same with a quarter of them.
// Same contract as engine::render::BuildShapeMesh: the unit box, triangles
// facing along their normals; shapes without a coarse form give an empty mesh.
#include "engine/render/Model.h"
#include "engine/render/ShapeMesh.h"

namespace brindle::render {

/// True for the shapes that have a coarse form.
bool HasLowDetailMesh(engine::render::Shape shape);
/// The coarse unit mesh of `shape`, or an empty mesh.
engine::render::MeshData BuildLowDetailMesh(engine::render::Shape shape);

}  // namespace brindle::render

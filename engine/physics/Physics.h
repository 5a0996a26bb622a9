#pragma once
// physics::Raycast: the ray query of the live scene, through the engine's
// World (Engine::Get().Physics()). Needs an Engine; without one it hits nothing.
//
// It reports the nearest collider within `maxDistance` (kInfinity for no
// limit) whose object's layer is in `layerMask`. Triggers are hit; disabled
// colliders and colliders of inactive objects are not, and neither is a
// collider that contains the ray's origin. The direction need not be unit
// length; a zero direction, a negative or NaN length hit nothing.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine::physics {

bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
/// Without a hit record: only whether something is hit.
bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);

}  // namespace engine::physics

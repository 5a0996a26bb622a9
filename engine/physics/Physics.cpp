/*
 * Forwards ray casts to the current world; without one, they return false and leave the hit record
 * as it was.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  World* w = World::TryGet();
  if (!w) return false;
  return w->Raycast(ray, maxDistance, layerMask, hit);
}

bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  RaycastHit unused;
  return Raycast(ray, maxDistance, layerMask, unused);
}

}  // namespace engine::physics

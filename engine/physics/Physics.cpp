#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  Engine* e = Engine::TryGet();
  if (!e) return false;
  return e->Physics().Raycast(ray, maxDistance, layerMask, hit);
}

bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  RaycastHit unused;
  return Raycast(ray, maxDistance, layerMask, unused);
}

}  // namespace engine::physics

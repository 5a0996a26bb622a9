#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

void World::Step(float dt) { (void)dt; }

}  // namespace engine::physics

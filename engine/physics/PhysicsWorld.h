#pragma once
// physics::World: the engine's small physics, one per Engine. Step runs one
// fixed step of game time: dynamic bodies move, then trigger-stay callbacks.
namespace engine::physics {

class World {
 public:
  /// One fixed step of `dt` seconds of game time.
  void Step(float dt);
};

}  // namespace engine::physics

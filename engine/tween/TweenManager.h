#pragma once
// tween::Manager: runs every tween of the engine, once per frame.
namespace engine::tween {

class Manager {
 public:
  /// Advances game-time tweens by `gameDt`, then real-time tweens by `realDt`.
  void Update(float gameDt, float realDt);
};

}  // namespace engine::tween

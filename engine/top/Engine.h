#pragma once
// Engine: the engine's top — the frame loop over every subsystem.
//
// Exactly one Engine exists at a time (Engine::Get()); tests build a fresh one
// per test. It is the core's Runtime (clocks, scheduler, routines, scenes: see
// engine/core/Runtime.h) plus the subsystems it owns and steps: input, the
// physics world and the tweens. Nothing below engine/top includes this header.
//
// Step(realSeconds) runs one frame; the order is written down once, in Step.
#include <memory>

#include "engine/core/Runtime.h"

namespace engine {

namespace physics { class World; }
namespace tween { class Manager; }

class Engine : public Runtime {
 public:
  Engine();
  ~Engine();

  static Engine& Get() { return static_cast<Engine&>(Runtime::Get()); }
  static Engine* TryGet() { return static_cast<Engine*>(Runtime::TryGet()); }

  /// One frame of `realSeconds` (headless runs use 1/60).
  void Step(double realSeconds);
  /// `frames` frames of 1/60 s.
  void RunFrames(int frames);

  physics::World& Physics() { return *physics_; }
  tween::Manager& Tweens() { return *tweens_; }

 private:
  std::unique_ptr<physics::World> physics_;
  std::unique_ptr<tween::Manager> tweens_;
};

}  // namespace engine

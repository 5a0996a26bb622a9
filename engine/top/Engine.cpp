#include "engine/top/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Engine::Engine() : physics_(std::make_unique<physics::World>()), tweens_(std::make_unique<tween::Manager>()) {
  physics::World::SetCurrent(physics_.get());
  tween::Manager::SetCurrent(tweens_.get());
  Input::Reset();
}

Engine::~Engine() {
  // The scene leaves while the subsystems still stand (colliders leave the world, tweens die).
  Shutdown();
  tween::Manager::SetCurrent(nullptr);
  tweens_.reset();
  physics::World::SetCurrent(nullptr);
  physics_.reset();
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step(1.0 / 60.0);
}

void Engine::Step(double realSeconds) {
  if (!(realSeconds >= 0.0) || !std::isfinite(realSeconds)) realSeconds = 0.0;
  Clocks& c = GetClocks();
  c.frameCount += 1;
  c.unscaledDeltaTime = static_cast<float>(realSeconds);
  c.realTime += realSeconds;
  c.deltaTime = std::min(static_cast<float>(realSeconds), Time::kMaximumDeltaTime) * Time::TimeScale();
  c.gameTime += c.deltaTime;

  // 1. Input: queued pointer events become this frame's pointer state.
  Input::BeginFrame();

  Scene* scene = LiveScene();
  if (scene) {
    // 2. Start for components enabled since the last frame, before any of
    //    their fixed or per-frame callbacks.
    scene->RunStarts();

    // 3. Fixed steps on game time: physics-step callbacks, then the physics
    //    world (bodies, trigger stays). A stopped clock runs none.
    while (c.fixedTime + Time::kFixedDeltaTime <= c.gameTime + 1e-9) {
      c.fixedTime += Time::kFixedDeltaTime;
      c.inFixedStep = true;
      scene->RunFixedUpdate();
      physics_->Step(Time::kFixedDeltaTime);
      c.inFixedStep = false;
    }

    // 4. Per-frame callbacks (items, selection, customers, followers, agents).
    scene->RunUpdate();
  }

  // 5. Operations scheduled by name on the game clock.
  GetScheduler().RunNamed(c.gameTime);

  // 6. Waiting routines, after results posted from other threads.
  GetScheduler().RunPosted();
  Routines().Run(c.gameTime, c.realTime);

  // 7. Tweens on game time, then on real time; delayed calls on each clock.
  tweens_->Update(c.deltaTime, c.unscaledDeltaTime);
  GetScheduler().RunDelayed(Clock::Game, c.gameTime);
  GetScheduler().RunDelayed(Clock::Real, c.realTime);

  // 8. Late callbacks see everything that moved this frame.
  if (Scene* live = LiveScene()) live->RunLateUpdate();

  // 9. Deferred destroys: OnDisable, OnDestroy, then the objects go.
  if (Scene* live = LiveScene()) live->FlushDestroys();

  // 10. A scene load asked during the frame happens last, on a settled scene.
  FinishPendingLoad();
}

}  // namespace engine

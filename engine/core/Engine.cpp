#include "engine/core/Engine.h"

#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : physics_(std::make_unique<physics::World>()), tweens_(std::make_unique<tween::Manager>()) {
  assert(!g_current && "only one Engine may exist at a time");
  g_current = this;
  Input::Reset();
}

Engine::~Engine() {
  if (active_) active_->Unload();
  active_.reset();
  routines_.Clear();
  scheduler_.Clear();
  tweens_.reset();
  physics_.reset();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
  assert(g_current && "no Engine exists");
  return *g_current;
}

Engine* Engine::TryGet() { return g_current; }

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = {std::move(name), std::move(builder)};
}

void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::LoadSceneNow(int buildIndex) { DoLoad(buildIndex); }

Scene& Engine::ActiveScene() {
  assert(active_ && "no scene is loaded");
  return *active_;
}

void Engine::DoLoad(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  if (active_) {
    active_->Unload();
    active_.reset();
  }
  active_ = std::make_unique<Scene>(it->second.first, buildIndex, true);
  Scene::BuildScope scope(*active_);
  it->second.second(*active_);
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step(1.0 / 60.0);
}

void Engine::Step(double realSeconds) {
  if (!(realSeconds >= 0.0) || !std::isfinite(realSeconds)) realSeconds = 0.0;
  Clocks& c = clocks_;
  c.frameCount += 1;
  c.unscaledDeltaTime = static_cast<float>(realSeconds);
  c.realTime += realSeconds;
  c.deltaTime = std::min(static_cast<float>(realSeconds), Time::kMaximumDeltaTime) * Time::TimeScale();
  c.gameTime += c.deltaTime;

  // 1. Input: queued pointer events become this frame's pointer state.
  Input::BeginFrame();

  Scene* scene = active_.get();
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
  scheduler_.RunNamed(c.gameTime);

  // 6. Waiting routines, after results posted from other threads.
  scheduler_.RunPosted();
  routines_.Run(c.gameTime, c.realTime);

  // 7. Tweens on game time, then on real time; delayed calls on each clock.
  tweens_->Update(c.deltaTime, c.unscaledDeltaTime);
  scheduler_.RunDelayed(Clock::Game, c.gameTime);
  scheduler_.RunDelayed(Clock::Real, c.realTime);

  // 8. Late callbacks see everything that moved this frame.
  if (active_) active_->RunLateUpdate();

  // 9. Deferred destroys: OnDisable, OnDestroy, then the objects go.
  if (active_) active_->FlushDestroys();

  // 10. A scene load asked during the frame happens last, on a settled scene.
  if (pendingLoad_) {
    int index = *pendingLoad_;
    pendingLoad_.reset();
    DoLoad(index);
  }
}

void Destroy(GameObject& object) { object.GetScene().Destroy(object); }
void Destroy(Component& component) { component.Owner().GetScene().Destroy(component); }

}  // namespace engine

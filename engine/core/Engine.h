#pragma once
// Engine: the frame loop and the process-wide services of the live game.
//
// Exactly one Engine exists at a time (Engine::Get()); tests build a fresh one
// per test. Scenes are registered by build index with a builder function; a
// load asked during a frame happens at its end: the current scene's objects
// are disabled and destroyed, then the new scene is built. Process-lifetime
// state (data assets, bus tables, pools) is not touched by a load.
//
// Step(realSeconds) runs one frame; the order is written down once, in Step.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace physics { class World; }
namespace tween { class Manager; }

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  /// Loads at the end of the current frame (the last request wins).
  void LoadScene(int buildIndex);
  /// Loads at once (start-up and tests, outside a frame).
  void LoadSceneNow(int buildIndex);
  Scene& ActiveScene();
  bool HasActiveScene() const { return active_ != nullptr; }

  /// One frame of `realSeconds` (headless runs use 1/60).
  void Step(double realSeconds);
  /// `frames` frames of 1/60 s.
  void RunFrames(int frames);

  Scheduler& GetScheduler() { return scheduler_; }
  RoutineRunner& Routines() { return routines_; }
  physics::World& Physics() { return *physics_; }
  tween::Manager& Tweens() { return *tweens_; }

  // Clock state, read through engine::Time.
  struct Clocks {
    float timeScale = 1.0f;               // the scale play runs at when no pause is held
    std::vector<std::string> pauseHolders;  // the sources holding a pause (see Time)
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameTime = 0.0;
    double realTime = 0.0;
    double fixedTime = 0.0;       // game time simulated by fixed steps
    long long frameCount = 0;
    bool inFixedStep = false;
  };
  Clocks& GetClocks() { return clocks_; }

 private:
  void DoLoad(int buildIndex);

  Clocks clocks_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  std::unique_ptr<physics::World> physics_;
  std::unique_ptr<tween::Manager> tweens_;
  std::map<int, std::pair<std::string, SceneBuilder>> builders_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pendingLoad_;
};

/// Shorthands for the live scene.
inline Scene& ActiveScene() { return Engine::Get().ActiveScene(); }
template <class T>
T* FindObjectOfType() { return Engine::Get().ActiveScene().FindObjectOfType<T>(); }
/// Deferred destruction in whichever scene the object lives.
void Destroy(GameObject& object);
void Destroy(Component& component);

}  // namespace engine

#pragma once
// Runtime: the ground floor's process-wide services of the live game — the
// clocks, the scheduler, the routines and the scenes.
//
// Exactly one exists at a time (Runtime::Get()): the base of engine::Engine
// (engine/top/Engine.h), which adds the subsystems and the frame. The core
// reaches only this part, so it depends on nothing else of the engine. Scenes
// are registered by build index with a builder function; a load asked during a
// frame happens at its end: the current scene's objects are disabled and
// destroyed, then the new scene is built. Process-lifetime state (data assets,
// bus tables, pools) is not touched by a load.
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

using SceneBuilder = std::function<void(Scene&)>;

class Runtime {
 public:
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get();
  static Runtime* TryGet();

  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  /// Loads at the end of the current frame (the last request wins).
  void LoadScene(int buildIndex);
  /// Loads at once (start-up and tests, outside a frame).
  void LoadSceneNow(int buildIndex);
  Scene& ActiveScene();
  bool HasActiveScene() const { return active_ != nullptr; }

  Scheduler& GetScheduler() { return scheduler_; }
  RoutineRunner& Routines() { return routines_; }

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

 protected:
  // Only the engine's top makes one.
  Runtime();
  ~Runtime();

  /// The loaded scene, or null.
  Scene* LiveScene() { return active_.get(); }
  /// Runs the load asked during the frame, if any (the frame's last step).
  void FinishPendingLoad();
  /// Unloads the scene and drops the routines and scheduled calls (shutdown, while the
  /// subsystems still stand).
  void Shutdown();

 private:
  void DoLoad(int buildIndex);

  Clocks clocks_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  std::map<int, std::pair<std::string, SceneBuilder>> builders_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pendingLoad_;
};

/// Shorthands for the live scene.
inline Scene& ActiveScene() { return Runtime::Get().ActiveScene(); }
template <class T>
T* FindObjectOfType() { return Runtime::Get().ActiveScene().FindObjectOfType<T>(); }
/// Deferred destruction in whichever scene the object lives.
void Destroy(GameObject& object);
void Destroy(Component& component);

}  // namespace engine

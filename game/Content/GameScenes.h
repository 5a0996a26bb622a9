#pragma once
// GameScenes: registers the game's scenes with the engine. Build index 0 is
// "Game": it is built by a list of steps run in order inside one build scope,
// so every component has its fields before the first Awake. GameManager's
// object comes first (later components read the loaded record when they are
// created). Needs a loaded asset store; without one the scene stays empty
// apart from the objects that need no data.
#include <functional>
#include <string>
#include <vector>

#include "engine/top/Engine.h"

namespace Brindle {

inline constexpr int kGameSceneIndex = 0;
inline constexpr const char* kGameSceneName = "Game";

/// One named step of the game scene's build.
struct GameSceneStep {
  std::string name;
  std::function<void(engine::Scene&)> build;
};

/// The steps of the "Game" scene, in build order.
const std::vector<GameSceneStep>& GameSceneSteps();

/// Builds the "Game" scene into `scene` (the engine's builder calls this).
void BuildGameScene(engine::Scene& scene);

/// Registers build index 0 "Game".
void RegisterGameScenes(engine::Engine& engine);

}  // namespace Brindle

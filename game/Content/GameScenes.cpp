#include "game/Content/GameScenes.h"

#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/ObjectPool.h"

namespace Brindle {
namespace {

void AddGameManager(engine::Scene& scene) {
  auto& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
  manager.data = Assets::Data();
}

void AddObjectPool(engine::Scene& scene) { scene.CreateObject("ObjectPool").AddComponent<ObjectPool>(); }

}  // namespace

const std::vector<GameSceneStep>& GameSceneSteps() {
  static const std::vector<GameSceneStep> steps = {
      {"GameManager", AddGameManager},  // first: the others read the loaded record when created
      {"ObjectPool", AddObjectPool},
  };
  return steps;
}

void BuildGameScene(engine::Scene& scene) {
  engine::Scene::BuildScope scope(scene);
  // The authored layout, once loaded, is the whole scene.
  if (ContentLoader::HasLayout()) {
    ContentLoader::BuildLayout(scene);
  } else {
    for (const GameSceneStep& step : GameSceneSteps()) step.build(scene);
  }
  // The platform login sits over the first game scene of the process only.
  if (TakeFirstSceneLoginOverlay()) AddLoginOverlay(scene);
}

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(kGameSceneIndex, kGameSceneName, BuildGameScene);
}

}  // namespace Brindle

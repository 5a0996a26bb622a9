#pragma once
// GameFixture: the shared base of game tests. Each test gets a fresh engine
// and fresh process state: empty bus tables, pools and singleton caches, a new
// save session (no notice, no kept file), forgotten UI caches, the
// data assets and the string tables reloaded from assets/ (authored values,
// English on screen), an empty in-memory log
// with the console muted, the shared random generator seeded with 1 and a
// temporary data directory (removed afterwards). The game scenes are
// registered; call LoadGame() to build scene 0 and Step*/Frames to run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "game/Content/GameScenes.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Manager/SaveManager.h"
#include "engine/sdk/Sdk.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UiSystem.h"
#include "game/LoginScene/LoginOverlay.h"

namespace Brindle::testing {

/// Empties every piece of process-wide game state and reloads the assets from `assetsDir`.
inline void ResetProcessState(const std::filesystem::path& assetsDir = BRINDLE_ASSETS_DIR) {
  EventManager::ResetForTests();
  ObjectPool::ResetForTests();
  InstanceCaches::ResetAll();
  SaveManager::ResetForTests();
  engine::ui::ResetForTests();
  engine::sdk::ResetForTests();
  engine::audio::Reset();
  // Ordinary game tests get no login overlay; login tests ask for one.
  ResetLoginOverlayForTests(true);
  Assets::Unload();
  std::string error;
  ASSERT_TRUE(Assets::Load(assetsDir, &error)) << error;
  // The string tables, in English, as a game started without a Chinese locale shows them.
  engine::strings::Reset();
  ASSERT_TRUE(engine::strings::Load(assetsDir / "strings", &error)) << error;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearMemory();
    engine::Paths::Reset();
    dataDir = MakeTempDir();
    engine::Paths::SetDataDir(dataDir);
    engine::Paths::SetAssetsDir(BRINDLE_ASSETS_DIR);
    engine::Random::Seed(1);
    ResetProcessState();
    eng = std::make_unique<engine::Engine>();
    RegisterGameScenes(*eng);
  }

  void TearDown() override {
    engine::sdk::ResetForTests();
    eng.reset();  // scenes die before the assets they link
    EventManager::ResetForTests();
    ObjectPool::ResetForTests();
    InstanceCaches::ResetAll();
    engine::Paths::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  /// Builds the game scene (build index 0) at once.
  void LoadGame() { eng->LoadSceneNow(kGameSceneIndex); }
  /// Runs `frames` fixed frames of 1/60 s.
  void Frames(int frames) { eng->RunFrames(frames); }
  /// Runs frames of 1/60 s until `seconds` of real time have passed.
  void StepSeconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  /// The game record.
  GameData& Data() { return *Assets::Data(); }
  engine::Scene& Scene() { return eng->ActiveScene(); }
  /// The save file of this test's data directory.
  std::filesystem::path SaveFile() const { return dataDir / "GameData.txt"; }

  static std::filesystem::path MakeTempDir() {
    static int counter = 0;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      auto dir = base / ("brindle-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
      std::error_code ec;
      if (std::filesystem::create_directory(dir, ec)) return dir;
    }
    ADD_FAILURE() << "cannot create a temporary data directory under " << base;
    return base / "brindle-test-unusable";
  }

  std::unique_ptr<engine::Engine> eng;
  std::filesystem::path dataDir;
};

}  // namespace Brindle::testing

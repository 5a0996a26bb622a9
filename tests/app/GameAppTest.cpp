/*
 * Boots the whole game without a window in a folder of its own and checks what ends up in memory
 * and in the save file. Each test adjusts the options first, since Boot takes the seed, level,
 * language and folders from them, then boots, and where it matters runs frames or debug commands.
 * Refused boots are judged by a false result and by an error text that names the flag or file at
 * fault. The loaded record, the managers and the string table are reached through static calls,
 * not through the app object.
 */
#include "app/program/GameApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "support/AppProcess.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// GameApp builds its own engine, so these tests hold none themselves.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::BeginAppTest("brindle-gameapp");
    options.headless = true;
    options.dataDir = (dir / "data").string();
    // A fixed seed keeps the runs repeatable, and the boot test checks that it arrives.
    options.seed = 3;
  }
  void TearDown() override {
    // The app goes first: it may still hold the data folder it claimed in Boot, and EndAppTest is
    // handed the folder above that.
    app.reset();
    testsupport::EndAppTest(dir);
  }
  // Reads the save from disk, so a change that exists only in memory doesn't show. A missing or
  // malformed file gives a null value, which makes the comparisons fail instead of throwing.
  engine::Json Saved() {
    auto json = engine::ParseJson(engine::ReadFile(dir / "data" / "GameData.txt").value_or(""));
    return json ? *json : engine::Json();
  }

  AppOptions options;
  std::unique_ptr<GameApp> app = std::make_unique<GameApp>();
  fs::path dir;
};

TEST_F(GameAppTest, BootLoadsTheGameSceneAndFramesRunIt) {
  std::string error;
  ASSERT_TRUE(app->Boot(options, &error)) << error;
  EXPECT_EQ(app->Seed(), 3u);
  ASSERT_TRUE(app->GetEngine().HasActiveScene());
  EXPECT_EQ(app->GetEngine().ActiveScene().Name(), "Game");
  ASSERT_NE(Brindle::GameManager::Instance(), nullptr);
  EXPECT_TRUE(fs::exists(dir / "data" / "GameData.txt"));
  for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60.0);
  EXPECT_EQ(engine::Time::TimeScale(), 20.0f);
  Brindle::Assets::Data()->totalMoney = 42.0f;
  app->Shutdown();
  EXPECT_EQ(Saved()["totalMoney"], 42.0);
  Brindle::Assets::Data()->totalMoney = 43.0f;
  app->Shutdown();  // only the first call saves
  EXPECT_EQ(Saved()["totalMoney"], 42.0);
}

TEST_F(GameAppTest, LevelOptionIsSavedBeforeTheSceneStarts) {
  options.level = 6;
  std::string error;
  ASSERT_TRUE(app->Boot(options, &error)) << error;
  EXPECT_EQ(Brindle::Assets::Data()->levelCount, 6);
  // The win money belongs to the level: Boot has to set it along with the level number, and for
  // level 6 it is 180.
  EXPECT_EQ(Brindle::Assets::Data()->winMoney, 180.0f);
}

TEST_F(GameAppTest, LevelBeyondTheTableIsRefused) {
  options.level = 100000;
  std::string error;
  EXPECT_FALSE(app->Boot(options, &error));
  EXPECT_NE(error.find("--level"), std::string::npos) << error;
  EXPECT_FALSE(app->IsBooted());
}

TEST_F(GameAppTest, BrokenAssetsAreRefusedWithTheStoresMessage) {
  // The damage is done to a copy, so the real assets stay whole for the other tests. The path must
  // point at the copy before Boot, which is where the level table gets read.
  fs::create_directories(dir / "assets");
  fs::copy(fs::path(BRINDLE_ASSETS_DIR), dir / "assets", fs::copy_options::recursive);
  { std::ofstream(dir / "assets" / "data" / "LevelDataSO.json", std::ios::trunc) << "{\"instanceID\":1203,\"Levels\":[]}"; }
  engine::Paths::SetAssetsDir(dir / "assets");
  std::string error;
  EXPECT_FALSE(app->Boot(options, &error));
  EXPECT_NE(error.find("LevelDataSO.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Levels"), std::string::npos) << error;
}

TEST_F(GameAppTest, UnusableDataDirectoryIsRefused) {
  { std::ofstream(dir / "plain-file") << "x"; }
  // A plain file stands where a parent folder is needed, so the data folder can't be created.
  options.dataDir = (dir / "plain-file" / "data").string();
  std::string error;
  EXPECT_FALSE(app->Boot(options, &error));
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

TEST_F(GameAppTest, DebugCommandsChangeAndSaveTheRecord) {
  std::string error;
  ASSERT_TRUE(app->Boot(options, &error)) << error;
  auto commands = app->DebugCommands();
  ASSERT_GE(commands.size(), 3u);
  for (auto& [label, run] : commands) {
    EXPECT_FALSE(label.empty());
    // rfind from position 0 matches only at the start, so the label may go on after these words;
    // the other labels are compared whole.
    if (label.rfind("Full source", 0) == 0) run();
  }
  // No Shutdown has run yet, so the value can be on disk only because the command itself saved it.
  EXPECT_EQ(Saved()["totalMoney"], 10000.0);
  for (auto& [label, run] : commands) {
    if (label == "Reset data") run();
  }
  EXPECT_EQ(Saved()["totalMoney"], 0.0);
  EXPECT_EQ(Saved()["levelCount"], 1);
  for (auto& [label, run] : commands) {
    if (label == "Restart level") run();
  }
  // The frame after the restart has to run too, so the check covers a manager that is still there
  // once play goes on.
  app->Frame(1.0 / 60.0);
  EXPECT_NE(Brindle::GameManager::Instance(), nullptr);
}

TEST_F(GameAppTest, ASecondCopyTurnedAwayHasItsWordsInThePlayersLanguage) {
  std::string error;
  options.lang = "en";
  ASSERT_TRUE(app->Boot(options, &error)) << error;
  GameApp second;
  // The copied options keep the same data folder, which the first app still holds; that is what
  // locks the second one out.
  AppOptions secondOptions = options;
  secondOptions.lang = "zh";
  EXPECT_FALSE(second.Boot(secondOptions, &error));
  ASSERT_TRUE(second.LockedOut()) << error;
  // The tables are read and the language chosen before the folder is claimed: the window's notice can say why.
  ASSERT_TRUE(engine::strings::IsLoaded());
  EXPECT_EQ(engine::strings::Current(), engine::strings::Language::Chinese);
  EXPECT_EQ(engine::strings::Get("notice.alreadyRunning"), "Brindle 已在用这个数据文件夹运行。");
  // The chosen language is shared by the whole process, so it is put back for whatever runs next.
  engine::strings::SetLanguage(engine::strings::Language::English);
}

}  // namespace
}  // namespace brindle

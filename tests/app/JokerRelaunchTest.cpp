// Jokers through a relaunch: a purchase made with the pointer in a player's run
// (spend the time-stop jokers, open its purchase panel, buy, close) is
// still there in the next process, used jokers are not handed out again, and
// --reset-data resets them in the file too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program/AppOptions.h"
#include "app/program/GameApp.h"
#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/Content/ContentLoader.h"
#include "game/Content/GameScenes.h"
#include "game/Data/Assets.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "support/AppProcess.h"
#include "support/BinaryRun.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets";
const engine::Vec2 kScreen{720.0f, 1280.0f};

struct Points {
  engine::Vec2 timeJoker, buy, close;
};

// Where the buttons are on a 720 × 1280 screen, read off the authored scene.
Points ButtonPoints() {
  Points p;
  std::string error;
  engine::Paths::SetAssetsDir(kAssets);
  EXPECT_TRUE(Brindle::Assets::Load(kAssets, &error)) << error;
  EXPECT_TRUE(Brindle::ContentLoader::LoadTemplates(kAssets, &error)) << error;
  EXPECT_TRUE(Brindle::ContentLoader::LoadLayout(kAssets, &error)) << error;
  {
    engine::Engine eng;
    engine::Input::SetScreenSize(kScreen);
    Brindle::RegisterGameScenes(eng);
    eng.LoadSceneNow(Brindle::kGameSceneIndex);
    eng.RunFrames(2);
    const engine::Scene& scene = eng.ActiveScene();
    auto centre = [](const engine::GameObject* o) {
      EXPECT_NE(o, nullptr);
      if (!o) return engine::Vec2{-1.0f};
      const engine::ui::UiRect r = engine::ui::ScreenRectOf(*o);
      return 0.5f * (r.min + r.max);
    };
    auto inPanel = [&scene](const char* child) -> engine::GameObject* {
      engine::GameObject* panel = scene.FindIncludingInactive("TimeBuyPanel");
      engine::Transform* t = panel ? panel->GetTransform().Find(child) : nullptr;
      return t ? &t->Owner() : nullptr;
    };
    p.timeJoker = centre(scene.Find("TimeJoker"));
    p.buy = centre(inPanel("Card/BuyButton"));
    p.close = centre(inPanel("Card/CloseButton"));
    eng.ActiveScene().Unload();
  }
  Brindle::ContentLoader::Reset();
  Brindle::Assets::Unload();
  engine::Paths::Reset();
  return p;
}

class JokerRelaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    dir_ = std::filesystem::temp_directory_path() / ("brindle-jokers-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  testsupport::RunResult Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    return testsupport::RunBrindle(args, dir_ / "run");
  }
  engine::Json SavedRecords() {
    auto json = engine::ParseJson(engine::ReadFile(dir_ / "data" / "GameData.txt").value_or(""));
    return json && json->contains("JokerRecords") ? (*json)["JokerRecords"] : engine::Json();
  }
  std::filesystem::path dir_;
};

TEST_F(JokerRelaunchTest, ABoughtJokerIsStillThereAfterARelaunch) {
  const Points p = ButtonPoints();
  ASSERT_GT(p.timeJoker.x, 0.0f);
  // Coins to spend, in the player's own save.
  auto r = Run({"--full-source"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // A player's run, in process: taps go through the pointer as a window's would
  // (a replay plays in memory and never writes the save, so it cannot stand in).
  // The shipped two time stops are spent (each stops the belt for three seconds),
  // the third press opens the purchase panel, then buy and close.
  {
    testsupport::ResetAppProcessState();
    brindle::AppOptions o;
    o.headless = true;
    o.seed = 5;
    o.dataDir = (dir_ / "data").string();
    brindle::GameApp app;
    std::string error;
    ASSERT_TRUE(app.Boot(o, &error)) << error;
    engine::Input::SetScreenSize(kScreen);
    const std::vector<std::pair<int64_t, engine::Vec2>> presses{
        {120, p.timeJoker}, {400, p.timeJoker}, {600, p.timeJoker}, {640, p.buy}, {680, p.close}};
    for (int64_t frame = 0; frame < 760; ++frame) {
      for (const auto& [at, point] : presses) {
        if (frame == at) app.Pointer().Post({engine::PointerAction::Down, point});
        if (frame == at + 2) app.Pointer().Post({engine::PointerAction::Up, point});
      }
      app.Frame(1.0 / 60.0);
    }
    app.Shutdown();
  }
  testsupport::ResetAppProcessState();
  Brindle::Assets::Unload();

  const engine::Json saved = SavedRecords();
  ASSERT_TRUE(saved.is_object()) << "the save file keeps the jokers";
  EXPECT_EQ(saved["TimeJokerDataSO"]["jokerCount"], 3) << saved.dump();
  EXPECT_EQ(saved["TimeJokerDataSO"]["priceLevel"], 1) << saved.dump();
  EXPECT_EQ(saved["HintJokerDataSO"]["jokerCount"], 2) << "untouched jokers keep the authored count";

  // The next process starts from the file, not from the authored values.
  r = Run({"--headless", "--seconds", "1", "--seed", "9", "--dump-state", (dir_ / "state.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto state = engine::ParseJson(engine::ReadFile(dir_ / "state.json").value_or(""));
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ((*state)["jokers"]["TimeJokerDataSO"]["count"], 3) << (*state)["jokers"].dump();
  EXPECT_EQ((*state)["jokers"]["TimeJokerDataSO"]["priceLevel"], 1);
  EXPECT_LT((*state)["gameData"]["totalMoney"].get<double>(), 10000.0) << "the coins paid stay paid";

  // --reset-data resets them in the file as well.
  r = Run({"--reset-data"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(SavedRecords()["TimeJokerDataSO"]["jokerCount"], 0);
  EXPECT_EQ(SavedRecords()["TimeJokerDataSO"]["priceLevel"], 0);
}

}  // namespace

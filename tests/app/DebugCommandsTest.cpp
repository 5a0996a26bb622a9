// The designer's commands of the debug menu, run on a booted game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/program/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Manager/UIManager.h"
#include "support/AppProcess.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Boots a headless game for each test, runs debug-menu commands by their label and checks the
// effect on the live game data, belt and events. SetUp fixes the seed and steps past the warm-up,
// so a test starts in a running scene. A test then looks up what it watches, calls Run, and steps
// frames with Seconds when the effect needs time to play out.
class DebugCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::BeginAppTest("brindle-debugcommands");
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.seed = 5;
    std::string error;
    ASSERT_TRUE(app->Boot(options, &error)) << error;
    Seconds(1.5);  // past the warm-up
  }
  void TearDown() override {
    // The app goes first, because its data directory lies inside the folder handed to EndAppTest.
    app.reset();
    testsupport::EndAppTest(dir);
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame: 1.5 seconds gives 90.5, cut to 90 frames.
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) app->Frame(1.0 / 60.0);
  }
  /// Runs the command called `label`; false when the menu has none.
  bool Run(const std::string& label) {
    for (auto& [name, run] : app->DebugCommands()) {
      if (name == label) {
        run();
        return true;
      }
    }
    return false;
  }

  AppOptions options;
  std::unique_ptr<GameApp> app = std::make_unique<GameApp>();
  fs::path dir;
};

TEST_F(DebugCommandsTest, CountCoinsCreditsTheRewardAndLoadsTheNextScene) {
  Brindle::GameData& data = *Brindle::Assets::Data();
  // A copy, since data refers to the live record that the command changes.
  const float before = data.totalMoney;
  // A Ref tests false once its object is gone, which a raw pointer could not show after the scene
  // load.
  engine::Ref<Brindle::UIManager> firstScene(Brindle::UIManager::Instance());
  ASSERT_TRUE(firstScene);
  ASSERT_TRUE(Run("Count coins"));
  Seconds(4.0);
  EXPECT_EQ(data.totalMoney, before + data.winMoney);
  EXPECT_FALSE(firstScene) << "the effect ended in a scene load";
}

TEST_F(DebugCommandsTest, ConveyorCommandsRemoveAndRebuildTheSegments) {
  Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance();
  ASSERT_NE(belt, nullptr);
  const size_t segments = belt->allConveyor.size();
  ASSERT_GT(segments, 0u);
  ASSERT_TRUE(Run("Reset conveyor"));
  EXPECT_TRUE(belt->allConveyor.empty());
  ASSERT_TRUE(Run("Regenerate conveyor"));
  EXPECT_EQ(belt->allConveyor.size(), segments);
  Seconds(0.5);
}

TEST_F(DebugCommandsTest, MergeControlWithFreeSlotsDecidesNothing) {
  int loses = 0;
  // Registered before the command, so a lose event raised while it runs is counted.
  Brindle::EventManager::AddHandler(Brindle::GameEvent::OnLose,
                                    Brindle::EventManager::Make<>(this, "lose", std::function<void()>([&] { ++loses; })));
  ASSERT_TRUE(Run("Merge control"));
  EXPECT_EQ(loses, 0);
}

}  // namespace
}  // namespace brindle

// The monkey soak: seeded random presses, slides, releases and button presses
// over the real game, several seeds and levels, the invariants checked after
// every frame. BRINDLE_MONKEY_FRAMES sets the frames of each run (the sanitizer
// build runs fewer); a failing run prints the command line that repeats it.
#include "app/players/Monkey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program/GameApp.h"
#include "app/program/PointerChannel.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/sdk/Sdk.h"
#include "game/Data/Assets.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "support/AppProcess.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

int FramesPerRun() {
  const char* text = std::getenv("BRINDLE_MONKEY_FRAMES");
  const int frames = text ? std::atoi(text) : 0;
  return frames > 0 ? frames : 5000;
}

// GameApp builds its own engine, so these tests hold none themselves.
class MonkeyTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::BeginAppTest("brindle-monkey"); }
  void TearDown() override { testsupport::EndAppTest(dir); }
  // Each run starts as a fresh process would: its first scene shows the login overlay.
  static void ResetProcess() { testsupport::ResetAppProcessState(); }

  struct Outcome {
    int64_t presses = 0;
    int64_t buttonPresses = 0;
    size_t placements = 0;
  };

  /// One run as `brindle --headless --monkey frames --seed seed --level level` would make it.
  Outcome Soak(uint64_t seed, int level, int frames) {
    Outcome outcome;
    ResetProcess();
    AppOptions options;
    options.headless = true;
    // A fresh data directory: no save file, no signed-in account from an earlier run.
    static int run = 0;
    options.dataDir = (dir / ("data-" + std::to_string(++run))).string();
    options.seed = seed;
    options.level = level;
    options.monkeyFrames = frames;
    auto app = std::make_unique<GameApp>();
    std::string error;
    EXPECT_TRUE(app->Boot(options, &error)) << error;
    if (!app->IsBooted()) return outcome;
    for (int frame = 0; frame < frames; ++frame) {
      app->Frame(1.0 / 60.0);
      if (!app->BrokenInvariants().empty()) {
        std::string rules;
        for (const auto& r : app->BrokenInvariants()) rules += "\n  " + r;
        ADD_FAILURE() << "invariants broken after frame " << frame + 1 << rules
                      << "\nrun it again with: brindle --headless --monkey " << frame + 1 << " --seed " << seed
                      << " --level " << level;
        break;
      }
    }
    outcome.presses = app->GetMonkey()->Presses();
    outcome.buttonPresses = app->GetMonkey()->ButtonPresses();
    outcome.placements = engine::Log::Count("选中");
    app->Shutdown();
    app.reset();
    return outcome;
  }

  fs::path dir;
};

TEST_F(MonkeyTest, SoakAcrossSeedsAndLevelsKeepsEveryInvariant) {
  struct Run {
    uint64_t seed;
    int level;
  };
  // Levels with one, two and three rows, early and late in the table.
  const Run runs[] = {{1, 1}, {2, 2}, {3, 4}, {4, 7}, {5, 12}, {6, 20}, {7, 33}, {8, 40}};
  const int frames = FramesPerRun();
  int64_t presses = 0;
  int64_t buttonPresses = 0;
  size_t placements = 0;
  for (const Run& run : runs) {
    SCOPED_TRACE("seed " + std::to_string(run.seed) + ", level " + std::to_string(run.level));
    const Outcome o = Soak(run.seed, run.level, frames);
    presses += o.presses;
    buttonPresses += o.buttonPresses;
    placements += o.placements;
    if (HasFailure()) return;
  }
  // The soak only means something if the monkey really played.
  EXPECT_GT(presses, static_cast<int64_t>(frames) / 20);
  EXPECT_GT(buttonPresses, 0);
  EXPECT_GT(placements, 0u) << "no item ever reached a slot";
}

TEST_F(MonkeyTest, SameSeedSameRun) {
  const Outcome a = Soak(11, 3, 2000);
  const Outcome b = Soak(11, 3, 2000);
  EXPECT_EQ(a.presses, b.presses);
  EXPECT_EQ(a.buttonPresses, b.buttonPresses);
  EXPECT_EQ(a.placements, b.placements);
}

TEST(MonkeyAdverts, OutcomesComeFromTheSeed) {
  bool available = false, unavailable = false, panel = false, closesItself = false;
  for (uint64_t seed = 0; seed < 64; ++seed) {
    engine::sdk::OfflineSettings a, b;
    Monkey::ChooseAdverts(seed, a);
    Monkey::ChooseAdverts(seed, b);
    EXPECT_EQ(a.adsAvailable, b.adsAvailable);
    EXPECT_EQ(a.adSeconds, b.adSeconds);
    EXPECT_EQ(a.headless, b.headless);
    EXPECT_GE(a.adSeconds, 0.0f);
    EXPECT_LE(a.adSeconds, 4.0f);
    (a.adsAvailable ? available : unavailable) = true;
    (a.headless ? closesItself : panel) = true;
  }
  EXPECT_TRUE(available && unavailable && panel && closesItself);
}

}  // namespace
}  // namespace brindle

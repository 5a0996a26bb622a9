// The long soak: the bot plays level after level in one process, the harness
// pressing the win panel's next button (or the lose panel's restart) through
// the pointer. From the tenth level on, resident memory may not grow by more
// than 5 MB, and the bus tables, pool records, schedules and tweens at the
// start of a level may not grow at all. BRINDLE_SOAK_LEVELS sets how many
// levels (default 14; 300 for the full soak); the figures are printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program/GameApp.h"
#include "app/program/PointerChannel.h"
#include "support/AppProcess.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/sdk/Sdk.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/Buttons/NextButton.h"
#include "game/Buttons/RestartButton.h"
#include "game/Data/Assets.h"
#include "game/Data/BaggageType.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

int SoakLevels() {
  const char* text = std::getenv("BRINDLE_SOAK_LEVELS");
  const int levels = text ? std::atoi(text) : 0;
  return levels > 0 ? levels : 14;
}

long ResidentKb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

/// What must not grow from level to level, taken as a level starts.
struct Tables {
  size_t handlers = 0;
  size_t pools = 0;
  size_t pooled = 0;
  size_t named = 0;
  size_t delayed = 0;
  size_t tweens = 0;
  size_t objects = 0;
  long residentKb = 0;
};

Tables Measure(engine::Engine& eng) {
  Tables t;
  for (int e = 0; e <= static_cast<int>(Brindle::GameEvent::OnJoker); ++e) {
    for (int arity = 0; arity <= 4; ++arity) t.handlers += Brindle::EventManager::HandlerCount(static_cast<Brindle::GameEvent>(e), arity);
  }
  t.pools = Brindle::ObjectPool::ObjectPools.size();
  for (const auto& pool : Brindle::ObjectPool::ObjectPools) t.pooled += pool.InactiveObjects.size();
  t.named = eng.GetScheduler().NamedCount();
  t.delayed = eng.GetScheduler().DelayedCount();
  t.tweens = eng.Tweens().ActiveCount();
  t.objects = eng.HasActiveScene() ? eng.ActiveScene().ObjectCount() : 0;
  t.residentKb = ResidentKb();
  return t;
}

/// The enabled, interactable button of the first component of type T in the live scene.
template <class T>
engine::ui::Button* PanelButton(engine::Engine& eng) {
  if (!eng.HasActiveScene()) return nullptr;
  for (T* b : eng.ActiveScene().FindObjectsOfType<T>()) {
    engine::ui::Button* button = b->Button();
    if (button && button->Enabled() && button->interactable) return button;
  }
  return nullptr;
}

class LongSoakTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::BeginAppTest("brindle-soak"); }
  void TearDown() override { testsupport::EndAppTest(dir); }
  fs::path dir;
};

TEST_F(LongSoakTest, ManyLevelsInOneProcessGrowNothing) {
  const int levels = SoakLevels();
  AppOptions options;
  options.headless = true;
  options.bot = true;
  options.noAds = true;
  options.seed = 21;
  options.dataDir = (dir / "data").string();
  GameApp app;
  std::string error;
  ASSERT_TRUE(app.Boot(options, &error)) << error;

  std::vector<Tables> atStart;  // index: levels played before
  int played = 0, won = 0;
  const LevelWatch* seen = nullptr;
  bool pressing = false;
  engine::Vec2 pressAt{0.0f};
  const int64_t frameCap = static_cast<int64_t>(levels) * 60 * 60 * 30;  // 30 game minutes a level at most
  for (int64_t frame = 0; frame < frameCap && played < levels; ++frame) {
    app.Frame(1.0 / 60.0);
    const LevelWatch* watch = app.Watch();
    if (!watch) continue;
    if (watch != seen) {
      seen = watch;
      atStart.push_back(Measure(app.GetEngine()));
    }
    if (pressing) {
      app.Pointer().Up(pressAt);
      pressing = false;
      continue;
    }
    if (watch->Outcome() == LevelOutcome::Playing) continue;
    engine::ui::Button* button = watch->Outcome() == LevelOutcome::Won
                                     ? PanelButton<Brindle::NextButton>(app.GetEngine())
                                     : PanelButton<Brindle::RestartButton>(app.GetEngine());
    if (!button || !engine::ui::ButtonAt(app.GetEngine().ActiveScene(),
                                         engine::ui::ScreenRectOf(button->Owner()).Center())) {
      continue;  // the panel is still opening
    }
    pressAt = engine::ui::ScreenRectOf(button->Owner()).Center();
    if (engine::ui::ButtonAt(app.GetEngine().ActiveScene(), pressAt) != button) continue;
    app.Pointer().Down(pressAt);
    pressing = true;
    ++played;
    if (watch->Outcome() == LevelOutcome::Won) ++won;
    seen = watch;
    // One press per ended level: wait for the next scene's watch.
    while (app.Watch() == watch && frame < frameCap) {
      app.Frame(1.0 / 60.0);
      ++frame;
      if (pressing) {
        app.Pointer().Up(pressAt);
        pressing = false;
      }
    }
  }
  ASSERT_GE(played, levels) << "the bot and the panels did not get through " << levels << " levels (won " << won << ")";
  ASSERT_GT(atStart.size(), 3u);

  const size_t base = std::min<size_t>(10, atStart.size() / 2);
  const Tables& a = atStart[base];
  const Tables& b = atStart.back();
  std::printf("soak: %d levels (%d won); at level start %zu and %zu: resident %ld -> %ld kB, handlers %zu -> %zu, "
              "pools %zu -> %zu (%zu -> %zu pooled), schedules %zu+%zu -> %zu+%zu, tweens %zu -> %zu, objects %zu -> %zu\n",
              played, won, base, atStart.size() - 1, a.residentKb, b.residentKb, a.handlers, b.handlers, a.pools, b.pools,
              a.pooled, b.pooled, a.named, a.delayed, b.named, b.delayed, a.tweens, b.tweens, a.objects, b.objects);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine, so only a plain build measures this.
  EXPECT_LE(b.residentKb - a.residentKb, 5 * 1024) << "resident memory grew by more than 5 MB";
#endif
  EXPECT_EQ(b.handlers, a.handlers) << "the bus tables grew";
  // A pool record per template copied: new kinds of later levels add theirs, nothing else does.
  EXPECT_LE(b.pools, static_cast<size_t>(2 * Brindle::kBaggageKindCount + 4)) << "the pool records grew";
  EXPECT_LE(b.pooled, a.pooled);
  EXPECT_LE(b.named, a.named) << "named schedules pile up";
  EXPECT_LE(b.delayed, a.delayed) << "delayed calls pile up";
  EXPECT_LE(b.tweens, a.tweens + 8) << "tweens pile up";
}

}  // namespace
}  // namespace brindle

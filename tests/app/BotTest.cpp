// The bot plays the authored scene in-process, through GameApp and the pointer only.
#include "app/players/Bot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/program/GameApp.h"
#include "app/observers/LevelWatch.h"
#include "app/program/PointerChannel.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/General/GameView.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"
#include "support/AppProcess.h"
#include "support/ScenePointer.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Brindle::BaggageType;

// GameApp builds its own engine, so these tests hold none themselves.
class BotTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::BeginAppTest("brindle-bot"); }
  void TearDown() override {
    app.reset();
    testsupport::EndAppTest(dir);
  }

  void Boot(int level, uint64_t seed, bool bot) {
    app = std::make_unique<GameApp>();
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir / ("data" + std::to_string(++boots))).string();
    options.level = level;
    options.seed = seed;
    options.bot = bot;
    options.recordPath = (dir / "unused.json").string();  // record, so the events can be read back
    std::string error;
    ASSERT_TRUE(app->Boot(options, &error)) << error;
  }
  /// Runs frames until the level ends or `seconds` of real time have passed.
  LevelOutcome PlayOut(double seconds = 180.0) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
      app->Frame(1.0 / 60.0);
      if (app->Watch() && app->Watch()->Outcome() != LevelOutcome::Playing) break;
    }
    return app->Watch() ? app->Watch()->Outcome() : LevelOutcome::Playing;
  }

  int FreeSlots() const {
    Brindle::GameView view;
    view.Build();
    return view.freeSlots;
  }
  /// A quick tap on a riding item, made by the test (not the bot).
  void Tap(Brindle::Baggage& item) {
    engine::Input::QueueDown(testsupport::PointOf(item.Owner()));
    app->Frame(1.0 / 60.0);
    engine::Input::QueueUp(testsupport::PointOf(item.Owner()));
    app->Frame(1.0 / 60.0);
  }

  /// Taps riding items into the slots until one slot is free: `burgers` burgers first, then kinds other
  /// than burger and cake, at most two of each, so no three forms among them. Returns the burgers taken.
  int FillAllButOneSlot(int burgers) {
    int taken = 0;
    std::vector<int> others(Brindle::kBaggageKindCount + 1, 0);
    for (int f = 0; f < 60 * 60 && FreeSlots() > 1; ++f) {
      const auto candidates = testsupport::Riding([&](const Brindle::Baggage& b) {
        if (b.baggageType == BaggageType::Burger) return taken < burgers;
        return b.baggageType != BaggageType::Cake && others[static_cast<size_t>(b.baggageType)] < 2 &&
               taken == burgers;
      });
      if (candidates.empty()) {
        app->Frame(1.0 / 60.0);
        continue;
      }
      if (candidates.front()->baggageType == BaggageType::Burger) {
        ++taken;
      } else {
        ++others[static_cast<size_t>(candidates.front()->baggageType)];
      }
      Tap(*candidates.front());
    }
    return taken;
  }
  /// Lets `bot` play five seconds; returns how often the level was lost meanwhile.
  int PlayFiveSeconds(Bot& bot) {
    int loses = 0;
    const auto onLose = Brindle::EventManager::Make<>(this, "lose", std::function<void()>([&] { ++loses; }));
    Brindle::EventManager::AddHandler(Brindle::GameEvent::OnLose, onLose);
    for (int f = 0; f < 300; ++f) {
      bot.Tick(app->Pointer(), app->View());
      app->Frame(1.0 / 60.0);
    }
    Brindle::EventManager::RemoveHandler(Brindle::GameEvent::OnLose, onLose);
    return loses;
  }

  std::unique_ptr<GameApp> app;
  fs::path dir;
  int boots = 0;
};

class BotSeedTest : public BotTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(BotSeedTest, WinsTheFirstLevelPressingAndReleasingInSeparateFrames) {
  Boot(1, GetParam(), true);
  ASSERT_EQ(PlayOut(), LevelOutcome::Won);
  EXPECT_EQ(app->Watch()->Served(), 3);
  EXPECT_EQ(engine::Log::Count("win"), 3u);
  ASSERT_NE(app->GetBot(), nullptr);
  const int taps = app->GetBot()->Taps();
  EXPECT_EQ(taps, app->Pointer().Taps());
  EXPECT_GE(taps, 9) << "three items per customer";
  EXPECT_GE(engine::Log::Count("选中"), static_cast<size_t>(taps)) << "every tap placed an item";

  // Every press is released in a later frame, and only presses and releases are sent.
  const std::vector<ScriptEvent>& events = app->Pointer().Recorded().events;
  ASSERT_EQ(events.size() % 2, 0u);
  for (size_t i = 0; i + 1 < events.size(); i += 2) {
    EXPECT_EQ(events[i].pointer.action, engine::PointerAction::Down) << i;
    EXPECT_EQ(events[i + 1].pointer.action, engine::PointerAction::Up) << i;
    EXPECT_GT(events[i + 1].frame, events[i].frame) << i;
  }
  EXPECT_TRUE(Brindle::SlotManager::Instance()->allBaggage.empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotSeedTest, ::testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

struct HardLevelCase {
  int level;
  uint64_t seed;
};
std::string NameOf(const HardLevelCase& c) { return "Level" + std::to_string(c.level) + "Seed" + std::to_string(c.seed); }
void PrintTo(const HardLevelCase& c, std::ostream* os) { *os << NameOf(c); }

class BotHardLevelTest : public BotTest, public ::testing::WithParamInterface<HardLevelCase> {};

// Boards that once left the bot waiting for ever: a full belt, the slots all but full, the front customers'
// kinds out of reach. From a fresh save (no coins for jokers) the bot must still bring each to an end.
TEST_P(BotHardLevelTest, PlaysALateLevelFromAFreshSaveToItsEnd) {
  Boot(GetParam().level, GetParam().seed, true);
  const LevelOutcome outcome = PlayOut(400.0);
  EXPECT_NE(outcome, LevelOutcome::Playing) << "still playing after 400 s, " << app->Watch()->Served() << " served";
}

INSTANTIATE_TEST_SUITE_P(Levels, BotHardLevelTest,
                         ::testing::Values(HardLevelCase{30, 1}, HardLevelCase{31, 2}, HardLevelCase{33, 1},
                                           HardLevelCase{34, 3}, HardLevelCase{37, 3}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(BotTest, SameSeedGivesTheSameTaps) {
  std::vector<std::vector<ScriptEvent>> runs;
  for (int run = 0; run < 2; ++run) {
    Brindle::EventManager::ResetForTests();
    Brindle::ObjectPool::ResetForTests();
    Brindle::InstanceCaches::ResetAll();
    Brindle::ContentLoader::Reset();
    Boot(4, 9, true);
    ASSERT_EQ(PlayOut(), LevelOutcome::Won);
    runs.push_back(app->Pointer().Recorded().events);
    app.reset();
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    EXPECT_EQ(runs[0][i].frame, runs[1][i].frame) << i;
    EXPECT_EQ(runs[0][i].pointer.action, runs[1][i].pointer.action) << i;
    EXPECT_EQ(runs[0][i].pointer.position, runs[1][i].pointer.position) << i;
  }
}

enum class LastSlotPlay { TakesNothing, CompletesTheThree, GivesUpAndLoses };

struct LastSlotCase {
  int burgersInSlots;  // of the front customer's kind, beside other kinds, five items in all
  int giveUpFrames;    // the bot's patience with nothing worth taking
  LastSlotPlay play;
};
std::string NameOf(const LastSlotCase& c) {
  const char* play = c.play == LastSlotPlay::TakesNothing        ? "TakesNothing"
                     : c.play == LastSlotPlay::CompletesTheThree ? "CompletesTheThree"
                                                                 : "GivesUpAndLoses";
  return std::to_string(c.burgersInSlots) + "InSlotsPatience" + std::to_string(c.giveUpFrames) + play;
}
void PrintTo(const LastSlotCase& c, std::ostream* os) { *os << NameOf(c); }

class BotLastSlotTest : public BotTest, public ::testing::WithParamInterface<LastSlotCase> {};

TEST_P(BotLastSlotTest, FillsTheLastFreeSlotOnlyToCompleteAWantedThree) {
  const LastSlotCase c = GetParam();
  Boot(1, 5, false);
  for (int f = 0; f < 120; ++f) app->Frame(1.0 / 60.0);  // through the warm-up
  ASSERT_EQ(Brindle::AIManager::Instance()->FrontAITypes(), std::vector<BaggageType>{BaggageType::Burger});

  // Five items in the slots: the burgers, then kinds nobody in the row wants, at most two of each.
  ASSERT_EQ(FillAllButOneSlot(c.burgersInSlots), c.burgersInSlots);
  ASSERT_EQ(FreeSlots(), 1);

  // The bot now plays for five seconds.
  BotSettings settings;
  settings.giveUpFrames = c.giveUpFrames;
  Bot bot(5, settings);
  const int loses = PlayFiveSeconds(bot);
  switch (c.play) {
    case LastSlotPlay::TakesNothing:
      EXPECT_EQ(bot.Taps(), 0) << "one burger more would leave no slot and no three";
      EXPECT_EQ(FreeSlots(), 1);
      EXPECT_EQ(app->Watch()->Served(), 0);
      EXPECT_EQ(loses, 0);
      break;
    case LastSlotPlay::CompletesTheThree:
      EXPECT_GE(bot.Taps(), 1);
      EXPECT_GE(app->Watch()->Served(), 1) << "the bot completed the three and the front customer was served";
      EXPECT_GE(FreeSlots(), 2);
      EXPECT_EQ(loses, 0);
      EXPECT_EQ(bot.GiveUpTaps(), 0);
      break;
    case LastSlotPlay::GivesUpAndLoses:
      EXPECT_EQ(bot.Taps(), 1);
      EXPECT_EQ(bot.GiveUpTaps(), 1);
      EXPECT_EQ(FreeSlots(), 0);
      EXPECT_GE(loses, 1) << "the last slot filled with no three: the level is lost, not played for ever";
      EXPECT_EQ(app->Watch()->Outcome(), LevelOutcome::Lost);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BotLastSlotTest,
                         ::testing::Values(LastSlotCase{1, BotSettings{}.giveUpFrames, LastSlotPlay::TakesNothing},
                                           LastSlotCase{2, BotSettings{}.giveUpFrames, LastSlotPlay::CompletesTheThree},
                                           LastSlotCase{1, 120, LastSlotPlay::GivesUpAndLoses}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(BotTest, AThreeLyingInTheSlotsForANewFrontCustomerIsMergedByTheNextPlacement) {
  Boot(1, 5, false);
  for (int f = 0; f < 120; ++f) app->Frame(1.0 / 60.0);  // through the warm-up
  Brindle::AIManager* ai = Brindle::AIManager::Instance();
  ASSERT_EQ(ai->FrontAITypes(), std::vector<BaggageType>{BaggageType::Burger});
  ASSERT_FALSE(ai->allRow.empty());
  ASSERT_TRUE(ai->allRow.front() && !ai->allRow.front()->AIRowSlots.empty());
  Brindle::AIRowSlot* front = ai->allRow.front()->AIRowSlots.front().Get();
  ASSERT_NE(front, nullptr);

  // While the front place asks for cake, three burgers and three other items gather without a merge...
  front->AIType = BaggageType::Cake;
  ASSERT_EQ(FillAllButOneSlot(3), 3);
  for (int f = 0; f < 30; ++f) app->Frame(1.0 / 60.0);
  ASSERT_EQ(FreeSlots(), 1);
  ASSERT_EQ(app->Watch()->Served(), 0);
  // ...then the burger customer holds the front again, as after a shuffle, and no merge check has run.
  front->AIType = BaggageType::Burger;

  Bot bot(5);
  const int loses = PlayFiveSeconds(bot);
  EXPECT_GE(bot.Taps(), 1) << "the last free slot is safe: the placement sets off the waiting merge";
  EXPECT_EQ(bot.GiveUpTaps(), 0);
  EXPECT_GE(app->Watch()->Served(), 1);
  EXPECT_EQ(loses, 0);
  EXPECT_GE(FreeSlots(), 2);
}

}  // namespace
}  // namespace brindle

// Level after level in one process: the level sequence presses the panels'
// buttons, the lines carry the coins after each reward, the save file and the
// dump agree with them; the bot's jokers when it is stuck.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <cctype>
#include <string>
#include <vector>

#include "app/program/AppOptions.h"
#include "app/players/BotJokers.h"
#include "app/program/GameApp.h"
#include "app/program/HeadlessRunner.h"
#include "app/players/LevelSequence.h"
#include "app/program/PointerChannel.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/sdk/Sdk.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Buttons/JokerButtons/BaggageBackBand.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/GameView.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"
#include "support/AppProcess.h"
#include "support/ScenePointer.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Brindle::BaggageType;

struct ParsedLine {
  int level = 0;
  std::string outcome;
  int served = 0;
  long long taps = 0;
  long long coins = 0;
};

// Reads a level line back into its fields: "level 3: won after 40.2 s, 5 served, 17 taps, coins
// 180" gives 3, "won", 5, 17 and 180. The time is read to keep the format in step but is not
// returned. %15s leaves room for the terminator in the 16-byte buffer. A line that does not match
// marks the test failed, and the fields not reached keep their defaults.
ParsedLine Parse(const std::string& line) {
  ParsedLine p;
  char outcome[16] = {};
  double seconds = 0.0;
  const int read = std::sscanf(line.c_str(), "level %d: %15s after %lf s, %d served, %lld taps, coins %lld", &p.level,
                               outcome, &seconds, &p.served, &p.taps, &p.coins);
  EXPECT_EQ(read, 6) << line;
  p.outcome = outcome;
  return p;
}

// GameApp builds its own engine, so these tests hold none themselves.
class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::BeginAppTest("brindle-levels"); }
  // The app goes first because its data directory lies inside dir, and because its line sink
  // points into this fixture.
  void TearDown() override {
    app.reset();
    testsupport::EndAppTest(dir);
  }

  AppOptions Options(uint64_t seed) const {
    AppOptions o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.seed = seed;
    return o;
  }
  // A failed ASSERT here returns from Boot alone, not from the calling test. The sink is attached
  // after the boot, and when the app has no level sequence, lines simply stays empty.
  void Boot(const AppOptions& o) {
    app = std::make_unique<GameApp>();
    std::string error;
    ASSERT_TRUE(app->Boot(o, &error)) << error;
    if (LevelSequence* levels = app->Levels()) {
      levels->SetSink([this](const std::string& line) { lines.push_back(line); });
    }
  }
  void Frames(int n) {
    // Steps of 1/60 s, so Frames(120) is two seconds of play.
    for (int f = 0; f < n; ++f) app->Frame(1.0 / 60.0);
  }
  // A missing or malformed file fails the test but still yields an empty object, so the caller can
  // go on without dereferencing an empty optional.
  engine::Json ReadJson(const fs::path& path) const {
    std::string error;
    const std::optional<std::string> text = engine::ReadFile(path, 1u << 20, &error);
    EXPECT_TRUE(text.has_value()) << error;
    auto j = engine::ParseJson(text ? *text : std::string(), &error);
    EXPECT_TRUE(j.has_value()) << error;
    return j ? *j : engine::Json::object();
  }

  std::unique_ptr<GameApp> app;
  // Filled by the sink in the order the levels end. Boot does not clear it, so a test that boots
  // twice should check it before the second boot.
  std::vector<std::string> lines;
  fs::path dir;
};

struct RewardCase {
  bool watchAds;
  int levels;
  float perLevel;  // coins credited per level number
};
// Also serves as the gtest parameter name, which may hold only letters, digits and underscores and
// must be unique within the suite.
std::string NameOf(const RewardCase& c) { return c.watchAds ? "WatchingAdverts" : "Plain"; }
void PrintTo(const RewardCase& c, std::ostream* os) { *os << NameOf(c); }

// Uses WithParamInterface because LevelsTest already brings in testing::Test; TestWithParam would
// add that base a second time.
class LevelsRewardTest : public LevelsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(LevelsRewardTest, EachWinCreditsItsRewardAndTheSaveAndDumpMatchTheLastLine) {
  const RewardCase c = GetParam();
  AppOptions o = Options(3);
  o.bot = true;
  o.levels = c.levels;
  o.watchAds = c.watchAds;
  o.adSeconds = 1.0;
  o.dumpStatePath = (dir / "state.json").string();
  Boot(o);
  // The starting balance and level are taken between boot and run, so the later checks are
  // relative to them and not to fixed numbers.
  const float startCoins = Brindle::Assets::Data()->totalMoney;
  const int startLevel = Brindle::Assets::Data()->levelCount;
  HeadlessRunner runner(*app);
  ASSERT_EQ(runner.Run(), 0);

  ASSERT_EQ(lines.size(), static_cast<size_t>(c.levels));
  ASSERT_NE(app->Jokers(), nullptr);
  // Purchases would spend coins between the lines; these runs are easy enough to need none.
  ASSERT_EQ(app->Jokers()->Purchases(), 0);
  // Holds the balance of the previous line, so each difference isolates one reward. At 30 per
  // level and starting from level 1, the five steps are 30, 60, 90, 120 and 150.
  double coins = startCoins;
  int expectedLevel = startLevel;
  double credited = 0.0;
  for (const std::string& line : lines) {
    const ParsedLine p = Parse(line);
    EXPECT_EQ(p.level, expectedLevel) << line;
    // Stops the test at the first level not won: such a level earns no reward, and the level
    // numbers expected for the following lines would no longer hold.
    ASSERT_EQ(p.outcome, "won") << line;
    EXPECT_GT(p.served, 0) << line;
    EXPECT_GT(p.taps, 0) << line;
    EXPECT_DOUBLE_EQ(static_cast<double>(p.coins) - coins, c.perLevel * p.level) << line;
    credited += c.perLevel * p.level;
    coins = static_cast<double>(p.coins);
    ++expectedLevel;
  }
  // Checks the total by another route: levels 1 to 5 sum to 15, which at 30 each makes 450; levels
  // 1 to 3 sum to 6, which at 90 each makes 540.
  int sumOfLevels = 0;
  for (int l = startLevel; l < startLevel + c.levels; ++l) sumOfLevels += l;
  EXPECT_DOUBLE_EQ(credited, c.perLevel * sumOfLevels);

  // The save file holds the level after the last advance and the money of the last line.
  const engine::Json saved = ReadJson(fs::path(o.dataDir) / "GameData.txt");
  EXPECT_EQ(saved.value("levelCount", 0), startLevel + c.levels);
  // The fallback of -1 keeps a missing key from passing as an empty purse.
  EXPECT_DOUBLE_EQ(saved.value("totalMoney", -1.0), coins);

  // The dump names every joker record with its count and price level.
  const engine::Json state = ReadJson(o.dumpStatePath);
  ASSERT_TRUE(state.contains("jokers"));
  const engine::Json& jokers = state["jokers"];
  // Equal size together with the lookup of each known name below rules out both missing and extra
  // jokers in the dump.
  ASSERT_EQ(jokers.size(), Brindle::Assets::kJokerNames.size());
  for (std::string_view name : Brindle::Assets::kJokerNames) {
    const std::string key(name);
    ASSERT_TRUE(jokers.contains(key)) << key;
    const Brindle::JokerDataSO* record = Brindle::Assets::Joker(name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(jokers[key].value("count", -1), record->JokerCount()) << key;
    EXPECT_EQ(jokers[key].value("priceLevel", -1), record->PriceLevel()) << key;
  }
  EXPECT_EQ(state.value("levelCount", 0), startLevel + c.levels);
}

// Watching adverts triples the reward: level 1 pays 90 instead of 30.
INSTANTIATE_TEST_SUITE_P(Cases, LevelsRewardTest,
                         ::testing::Values(RewardCase{false, 5, 30.0f}, RewardCase{true, 3, 90.0f}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(LevelsTest, ALostLevelIsRestartedThroughItsButtonAndCountsAsPlayed) {
  AppOptions o = Options(4);
  o.levels = 2;  // nobody taps: the test decides the level
  Boot(o);
  // A known balance that a wrongly paid reward would change.
  Brindle::Assets::Data()->totalMoney = 70.0f;
  Frames(120);
  LevelWatch* first = app->Watch();
  ASSERT_NE(first, nullptr);
  const int64_t tapsBefore = app->Pointer().Taps();
  // Decides the level through the same event the watch listens to, without having to play it into
  // a loss.
  Brindle::EventManager::Broadcast(Brindle::GameEvent::OnLose);
  ASSERT_EQ(first->Outcome(), LevelOutcome::Lost);
  // Waits up to ten seconds but stops on the frame that delivers the line, so the checks below see
  // the state right after the restart.
  for (int f = 0; f < 600 && lines.empty(); ++f) app->Frame(1.0 / 60.0);

  ASSERT_EQ(lines.size(), 1u);
  const ParsedLine p = Parse(lines[0]);
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.outcome, "lost");
  EXPECT_EQ(p.coins, 70) << "a restart credits nothing";
  EXPECT_EQ(app->Pointer().Taps(), tapsBefore + 1) << "one press, on the restart button";
  // The watch is fetched anew because first belonged to the scene that the restart replaced.
  EXPECT_NE(app->Watch(), nullptr);
  EXPECT_EQ(app->Watch()->Outcome(), LevelOutcome::Playing) << "the same level again, in a fresh scene";
  EXPECT_EQ(Brindle::Assets::Data()->levelCount, 1);
  // The lost level uses up one of the two requested, so the sequence still has one to go.
  EXPECT_EQ(app->Levels()->Played(), 1);
  EXPECT_FALSE(app->Levels()->Done());
}

TEST_F(LevelsTest, TheRunEndsAfterNLinesAndAnOpenLevelGetsItsLineAtTheEnd) {
  AppOptions o = Options(3);
  o.bot = true;
  o.levels = 3;
  o.frames = 600;  // enough for one level and its reward, not for two
  Boot(o);
  // The frame limit runs out before the level limit does. The run still returns 0, and the level
  // left open is reported with the outcome it has at that moment.
  HeadlessRunner runner(*app);
  ASSERT_EQ(runner.Run(), 0);
  ASSERT_EQ(lines.size(), 2u) << "the first level's line, then the cut-short one";
  EXPECT_EQ(Parse(lines[0]).outcome, "won");
  EXPECT_EQ(Parse(lines[1]).level, 2);
  EXPECT_EQ(Parse(lines[1]).outcome, "playing");
}

TEST_F(LevelsTest, ARecordingOfSeveralLevelsReplaysThemAll) {
  AppOptions o = Options(3);
  o.bot = true;
  o.levels = 2;
  o.recordPath = (dir / "levels.json").string();
  o.dumpStatePath = (dir / "played.json").string();
  Boot(o);
  ASSERT_EQ(HeadlessRunner(*app).Run(), 0);
  ASSERT_EQ(lines.size(), 2u);
  // Both runs share one test, so the process-wide state that the fixture would handle between
  // tests is cleared by hand. The app is destroyed first, while the managers its objects may use
  // are still in place.
  app.reset();
  Brindle::EventManager::ResetForTests();
  Brindle::ObjectPool::ResetForTests();
  Brindle::InstanceCaches::ResetAll();
  Brindle::ContentLoader::Reset();
  engine::sdk::ResetForTests();
  ::ResetLoginOverlayForTests(false);

  // No seed, bot or level count is given, so the replay has to get its course from the recording.
  // It also has its own data directory: the first run's save already stands at level 3 and would
  // change the starting point.
  AppOptions r;
  r.headless = true;
  r.dataDir = (dir / "replayed").string();
  r.replayPath = o.recordPath;
  r.dumpStatePath = (dir / "replayed.json").string();
  Boot(r);
  ASSERT_EQ(HeadlessRunner(*app).Run(), 0);
  engine::Json played = ReadJson(o.dumpStatePath);
  engine::Json replayed = ReadJson(r.dumpStatePath);
  // Two wins take the level from 1 to 3. Without this fixed value, two runs that both did nothing
  // would also agree with each other.
  EXPECT_EQ(played["levelCount"], 3);
  for (const char* key : {"levelCount", "totalMoney", "frames", "taps", "jokers", "slots", "rows", "belt"}) {
    EXPECT_EQ(played[key], replayed[key]) << key;
  }
}

TEST(LevelSequenceLine, NamesLevelOutcomeTimeServedTapsAndWholeCoins) {
  // 40.25 is exact in binary, so printf's round-half-to-even prints 40.2 and not 40.3. Coins are
  // rounded to the nearest whole number and not cut off: 180.4 gives 180, while 99.6 gives 100.
  EXPECT_EQ(LevelSequence::Line(3, LevelOutcome::Won, 40.25, 5, 17, 180.4),
            "level 3: won after 40.2 s, 5 served, 17 taps, coins 180");
  EXPECT_EQ(LevelSequence::Line(12, LevelOutcome::Lost, 61.0, 2, 30, 99.6),
            "level 12: lost after 61.0 s, 2 served, 30 taps, coins 100");
}

struct LevelsFlagCase {
  std::vector<const char*> args;
  int exitCode;
};
// The flags in UpperCamel, e.g. "Levels3BotMonkey100".
std::string NameOf(const LevelsFlagCase& c) {
  std::string name;
  for (const char* arg : c.args) {
    // Starts again for each argument and is cleared by the first character kept, so leading dashes
    // do not use up the capital. Digits pass through toupper unchanged; the cast is there because
    // toupper is undefined for negative char values.
    bool upper = true;
    for (const char* p = arg; *p; ++p) {
      if (*p == '-') continue;
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    }
  }
  return name;
}
void PrintTo(const LevelsFlagCase& c, std::ostream* os) { *os << NameOf(c) << " exits " << c.exitCode; }

class LevelsFlagTest : public ::testing::TestWithParam<LevelsFlagCase> {};

TEST_P(LevelsFlagTest, LevelsNeedTheBotAndNoMonkey) {
  const LevelsFlagCase c = GetParam();
  // Position 0 holds the program name, as in a real argv, so the flags under test start at
  // position 1.
  std::vector<const char*> argv{"brindle"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  AppOptions o;
  const ParseResult r = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), o);
  // Accepted options must leave exit false with code 0; refused ones must set it with code 2 and a
  // message naming the missing flag.
  EXPECT_EQ(r.exit, c.exitCode != 0);
  EXPECT_EQ(r.exitCode, c.exitCode);
  if (c.exitCode == 2) {
    EXPECT_NE(r.message.find("--levels needs --bot"), std::string::npos) << r.message;
  }
}

// The second case does have the bot, yet adding the monkey brings the same refusal as leaving the
// bot out.
INSTANTIATE_TEST_SUITE_P(Cases, LevelsFlagTest,
                         ::testing::Values(LevelsFlagCase{{"--levels", "3"}, 2},
                                           LevelsFlagCase{{"--levels", "3", "--bot", "--monkey", "100"}, 2},
                                           LevelsFlagCase{{"--levels", "3", "--bot"}, 0}),
                         [](const auto& info) { return NameOf(info.param); });

// ---- jokers ----

struct StuckCase {
  int backCount;  // the return-to-belt joker's count before
  float coins;
  bool used;
  int purchases;
  int countAfter;
  float coinsAfter;
};
// A held joker makes the coins irrelevant, so they stay out of that name; the others read like
// "BoughtWith1000Coins".
std::string NameOf(const StuckCase& c) {
  if (c.backCount > 0) return "Held";
  return std::string(c.used ? "BoughtWith" : "NotAffordableWith") + std::to_string(static_cast<int>(c.coins)) + "Coins";
}
void PrintTo(const StuckCase& c, std::ostream* os) { *os << NameOf(c); }

class BotJokersStuckTest : public LevelsTest, public ::testing::WithParamInterface<StuckCase> {
 protected:
  // Builds a new view on each call, so the count reflects the slots as they are now and not as
  // they were in an earlier frame.
  int FreeSlots() const {
    Brindle::GameView view;
    view.Build();
    return view.freeSlots;
  }
  // Press and release fall in separate frames. The point is worked out again for the release
  // because a riding item has moved on in between.
  void Tap(Brindle::Baggage& item) {
    engine::Input::QueueDown(testsupport::PointOf(item.Owner()));
    app->Frame(1.0 / 60.0);
    engine::Input::QueueUp(testsupport::PointOf(item.Owner()));
    app->Frame(1.0 / 60.0);
  }
  /// Fills all but one slot with kinds no customer in the rows wants, two of each at most: no three can form.
  void FillWithUnwanted() {
    std::set<BaggageType> wanted;
    for (const auto& row : Brindle::AIManager::Instance()->allRow) {
      // Places in a row can be null, hence the check before the kind is read.
      for (const auto& place : row->AIRowSlots) {
        if (place) wanted.insert(place->AIType);
      }
    }
    // Indexed by the enum value; the extra element leaves room for a kind whose value equals the
    // kind count.
    std::vector<int> taken(Brindle::kBaggageKindCount + 1, 0);
    // Gives up after 3600 frames, one minute of play, if suitable items stop coming. The caller's
    // check for exactly one free slot then reports it.
    for (int f = 0; f < 60 * 60 && FreeSlots() > 1; ++f) {
      const auto candidates = testsupport::Riding([&](const Brindle::Baggage& b) {
        return !wanted.count(b.baggageType) && taken[static_cast<size_t>(b.baggageType)] < 2;
      });
      // Nothing suitable is riding now, so the belt moves on one frame before the next search.
      if (candidates.empty()) {
        app->Frame(1.0 / 60.0);
        continue;
      }
      // Counted at the tap and not on arrival, so an item still on its way to the slots already
      // counts towards the limit of two.
      ++taken[static_cast<size_t>(candidates.front()->baggageType)];
      Tap(*candidates.front());
    }
    Frames(30);  // the merge check finds nothing
  }
};

TEST_P(BotJokersStuckTest, SendsTheSlotsBackBuyingTheJokerFirstWhenNoneIsLeftAndCoinsAllow) {
  const StuckCase c = GetParam();
  Boot(Options(5));
  Frames(120);  // through the warm-up
  FillWithUnwanted();
  ASSERT_EQ(FreeSlots(), 1);
  // Taken before the bot acts; the case that can afford nothing must end with the same number of
  // items.
  const size_t inSlots = Brindle::SlotManager::Instance()->allBaggage.size();
  ASSERT_GE(inSlots, 2u);

  Brindle::JokerDataSO* back = Brindle::Assets::Joker("BackJokerDataSO");
  ASSERT_NE(back, nullptr);
  back->SetJokerCount(c.backCount);
  Brindle::Assets::Data()->totalMoney = c.coins;
  const int64_t tapsBefore = app->Pointer().Taps();

  // The app was booted without its own bot, so this instance does the pressing. Tick comes before
  // Frame in the loop so that the frame can handle what Tick has just asked for.
  BotJokers jokers;
  // Counts frames in which the slots were empty, not items; any value above zero shows that they
  // were cleared at some point.
  int sentBack = 0;
  for (int f = 0; f < 400; ++f) {
    jokers.Tick(app->Pointer(), app->Watch(), app->View());
    app->Frame(1.0 / 60.0);
    if (Brindle::SlotManager::Instance()->allBaggage.empty()) ++sentBack;
  }
  EXPECT_EQ(jokers.Uses(), c.used ? 1 : 0);
  EXPECT_EQ(jokers.Purchases(), c.purchases);
  EXPECT_EQ(back->JokerCount(), c.countAfter);
  EXPECT_FLOAT_EQ(Brindle::Assets::Data()->totalMoney, c.coinsAfter);
  EXPECT_EQ(app->Watch()->Outcome(), LevelOutcome::Playing);
  if (c.used) {
    EXPECT_GT(sentBack, 0) << "the slots were emptied";
    EXPECT_EQ(back->PriceLevel(), c.purchases) << "each purchase steps the price";
    // Presses: the joker, or the joker, buy, close and the joker again.
    EXPECT_EQ(app->Pointer().Taps() - tapsBefore, c.purchases ? 4 : 1);
  } else {
    EXPECT_EQ(sentBack, 0);
    EXPECT_EQ(Brindle::SlotManager::Instance()->allBaggage.size(), inSlots);
    EXPECT_EQ(app->Pointer().Taps(), tapsBefore) << "nothing to press: none held, none affordable";
  }
  // Whatever happened, no purchase panel is left open and belt taps work.
  auto* button = app->GetEngine().ActiveScene().FindObjectOfType<Brindle::BaggageBackBand>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->buyJokerPanel->ActiveInHierarchy());
  EXPECT_TRUE(Brindle::RaySelectionManager::Instance()->canSelect);
}

// A purchase costs 100 at the first price and adds three jokers, one of which is used at once: 0 +
// 3 - 1 = 2. So 1000 coins become 900, exactly 100 are enough and leave 0, and with 99 nothing is
// bought or pressed. The held case goes from 2 jokers to 1 and needs no coins.
INSTANTIATE_TEST_SUITE_P(Cases, BotJokersStuckTest,
                         ::testing::Values(StuckCase{2, 0.0f, true, 0, 1, 0.0f},
                                           StuckCase{0, 1000.0f, true, 1, 2, 900.0f},
                                           StuckCase{0, 100.0f, true, 1, 2, 0.0f},
                                           StuckCase{0, 99.0f, false, 0, 0, 99.0f}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(LevelsTest, AStalledLevelGetsTheHintWhichServesAFrontCustomerWithoutAnItemTap) {
  Boot(Options(5));
  Frames(120);  // through the warm-up
  ASSERT_FALSE(Brindle::AIManager::Instance()->FrontAITypes().empty());
  Brindle::JokerDataSO* hint = Brindle::Assets::Joker("HintJokerDataSO");
  ASSERT_NE(hint, nullptr);
  const int count = hint->JokerCount();
  // With a hint in hand the bot has no need to buy one, which would add presses and upset the
  // count below.
  ASSERT_GT(count, 0);

  BotJokerSettings settings;
  settings.stallFrames = 120;  // nobody taps for two seconds
  BotJokers jokers(settings);
  const int64_t tapsBefore = app->Pointer().Taps();
  for (int f = 0; f < 200; ++f) {
    jokers.Tick(app->Pointer(), app->Watch(), app->View());
    app->Frame(1.0 / 60.0);
  }
  // 200 frames have room for one stall of 120 but not for two, so exactly one use is expected.
  EXPECT_EQ(jokers.Uses(), 1);
  EXPECT_EQ(hint->JokerCount(), count - 1);
  EXPECT_EQ(app->Pointer().Taps() - tapsBefore, 1) << "one press, on the hint";
  EXPECT_GE(app->Watch()->Served(), 1);
  for (std::string_view other : {"BackJokerDataSO", "ShuffleJokerDataSO", "TimeJokerDataSO"}) {
    // 2 is the count these three start with, so none of them was spent or bought.
    EXPECT_EQ(Brindle::Assets::Joker(other)->JokerCount(), 2) << other;
  }
}

TEST_F(LevelsTest, ABotThatIsNotStuckLeavesTheJokersAlone) {
  Boot(Options(5));
  Frames(120);
  // Keeps the default stall time, unlike the test above, which shortens it to see the hint within
  // 200 frames.
  BotJokers jokers;
  for (int f = 0; f < 300; ++f) {
    jokers.Tick(app->Pointer(), app->Watch(), app->View());
    app->Frame(1.0 / 60.0);
  }
  // Empty slots, customers arriving, no stall long enough yet.
  EXPECT_EQ(jokers.Uses(), 0);
  EXPECT_EQ(app->Pointer().Taps(), 0);
}

// ---- which joker, from what the level shows ----

struct KindCount {
  BaggageType kind;
  int count;
};

// A board described by hand, from which the test builds the bot's Look. Items are split by where
// they lie, because one on the ramp cannot be tapped like one riding the belt. Zero freeSegments
// means a full belt. The two frame counts are handed to Choose directly, so no time has to pass.
struct ChoiceCase {
  const char* name;
  int freeSlots;
  std::vector<KindCount> inSlots;
  std::vector<KindCount> riding;
  std::vector<KindCount> onRamp;
  std::vector<BaggageType> front;   // one customer each, at the front of a row
  std::vector<BaggageType> behind;  // one customer each, further back
  int freeSegments;
  int stuckFrames;
  int stallFrames;
  BotJoker expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class BotJokersChoiceTest : public LevelsTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Boots the app for its joker records and coins, which influence the choice; the board itself
// comes from the case and not from the running level.
TEST_P(BotJokersChoiceTest, ReachesForTheJokerThatCanChangeTheBoard) {
  const ChoiceCase& c = GetParam();
  Boot(Options(5));
  Frames(120);
  // Two return-to-belt and two shuffles held, no hint or time stop, and no coins to buy any.
  Brindle::Assets::Joker("BackJokerDataSO")->SetJokerCount(2);
  Brindle::Assets::Joker("ShuffleJokerDataSO")->SetJokerCount(2);
  Brindle::Assets::Joker("HintJokerDataSO")->SetJokerCount(0);
  Brindle::Assets::Joker("TimeJokerDataSO")->SetJokerCount(0);
  Brindle::Assets::Data()->totalMoney = 0.0f;

  BotJokers::Look look;
  look.freeSlots = c.freeSlots;
  look.freeSegments = c.freeSegments;
  const auto at = [](BaggageType kind) { return static_cast<size_t>(kind); };
  for (const KindCount& k : c.inSlots) {
    // The per-kind count and the total are raised together, since the Look carries both and they
    // have to agree.
    look.inSlots[at(k.kind)] += k.count;
    look.slotItems += k.count;
  }
  for (const KindCount& k : c.riding) look.onBelt[at(k.kind)] += k.count;
  for (const KindCount& k : c.onRamp) {
    look.onRamp[at(k.kind)] += k.count;
    look.rampItems += k.count;
  }
  // A front customer is waiting too, so it goes into both tables but is counted once in customers.
  // With Meat and Taco in front and Nigiri behind, front has two entries, waiting three, and
  // customers is 3.
  for (BaggageType kind : c.front) {
    ++look.front[at(kind)];
    ++look.waiting[at(kind)];
    ++look.customers;
  }
  for (BaggageType kind : c.behind) {
    ++look.waiting[at(kind)];
    ++look.customers;
  }
  const BotJokers jokers;
  EXPECT_EQ(jokers.Choose(look, c.stuckFrames, c.stallFrames), c.expected);
}

TEST_F(LevelsTest, HeldJokersComeBeforeBuyingOthers) {
  Boot(Options(5));
  Frames(120);
  // After a stall with no front three to be had and one behind that can: the shuffle would
  // change the board, but the bot holds hints and no shuffle.
  BotJokers::Look look;
  look.freeSlots = 2;
  const auto at = [](BaggageType kind) { return static_cast<size_t>(kind); };
  // Meat reaches three with two in the slots and one on the belt, but its customer stands further
  // back. For the front customers there is one Pie and no Taco.
  look.inSlots[at(BaggageType::Pie)] = 1;
  look.inSlots[at(BaggageType::Meat)] = 2;
  look.slotItems = 3;
  look.onBelt[at(BaggageType::Meat)] = 1;
  for (BaggageType kind : {BaggageType::Pie, BaggageType::Taco}) {
    ++look.front[at(kind)];
    ++look.waiting[at(kind)];
    ++look.customers;
  }
  // Entered in waiting but not in front: this is the customer further back.
  ++look.waiting[at(BaggageType::Meat)];
  ++look.customers;
  Brindle::Assets::Joker("BackJokerDataSO")->SetJokerCount(0);
  Brindle::Assets::Joker("ShuffleJokerDataSO")->SetJokerCount(0);
  Brindle::Assets::Joker("HintJokerDataSO")->SetJokerCount(2);
  Brindle::Assets::Joker("TimeJokerDataSO")->SetJokerCount(0);
  // Enough coins that the price cannot be what keeps the bot from buying in the first choice.
  Brindle::Assets::Data()->totalMoney = 5000.0f;
  const BotJokers jokers;
  EXPECT_EQ(jokers.Choose(look, 0, 600), BotJoker::Hint) << "uses the hints it holds";
  // With none held the coins buy the joker that fits.
  Brindle::Assets::Joker("HintJokerDataSO")->SetJokerCount(0);
  EXPECT_EQ(jokers.Choose(look, 0, 600), BotJoker::Shuffle);
}

using B = BaggageType;
constexpr int kSettled = 60;   // past the settle time of stuck slots
constexpr int kStalled = 600;  // past the stall time

// The list fields run: slots, belt, ramp, front customers, customers behind. A front customer
// counts as servable when three of its kind can be gathered. In the first case Meat has two on the
// belt and Taco none, so neither can be served; the six slot items fit the 8 free segments and go
// back. On the full belt, the three Nigiri wanted further back make it a shuffle. In the last case
// one Pie in the slots and two on the belt make three, so the bot waits despite the stall.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotJokersChoiceTest,
    ::testing::Values(
        // One free slot, no front three to be had, room on the belt: the slots go back.
        ChoiceCase{"BackWithRoomOnTheBelt", 1, {{B::Nigiri, 3}, {B::Roasted, 2}, {B::Steak, 1}}, {{B::Meat, 2}}, {},
                   {B::Meat, B::Taco}, {B::Nigiri}, 8, kSettled, 0, BotJoker::Back},
        ChoiceCase{"NotBeforeTheSlotsSettle", 1, {{B::Nigiri, 3}, {B::Roasted, 2}, {B::Steak, 1}}, {{B::Meat, 2}}, {},
                   {B::Meat, B::Taco}, {B::Nigiri}, 8, 10, 0, BotJoker::None},
        // A full belt cannot take them back: a customer behind wants the three lying there.
        ChoiceCase{"ShuffleOnAFullBelt", 1, {{B::Nigiri, 3}, {B::Roasted, 2}, {B::Steak, 1}}, {{B::Meat, 2}}, {},
                   {B::Meat, B::Taco}, {B::Nigiri}, 0, kSettled, 0, BotJoker::Shuffle},
        ChoiceCase{"NothingForAnyoneOnAFullBelt", 1, {{B::Nigiri, 2}, {B::Roasted, 2}, {B::Steak, 2}}, {{B::Meat, 2}},
                   {}, {B::Meat, B::Taco}, {B::Cake}, 0, kSettled, kStalled, BotJoker::None},
        // The front three needs one more, and the only one waits on the ramp of a full belt.
        ChoiceCase{"TheMissingItemIsOnTheRampOfAFullBelt", 1, {{B::Roasted, 2}, {B::Nigiri, 2}}, {{B::Nigiri, 1}},
                   {{B::Roasted, 1}},
                   {B::Roasted}, {B::Nigiri}, 0, kSettled, 0, BotJoker::Shuffle},
        ChoiceCase{"TheMissingItemRidesTheBelt", 1, {{B::Roasted, 2}, {B::Nigiri, 2}}, {{B::Roasted, 1}}, {},
                   {B::Roasted}, {B::Nigiri}, 0, kSettled, kStalled, BotJoker::None},
        // A three for a front customer already lies there: the next placement merges it.
        ChoiceCase{"AFrontThreeLiesInTheSlots", 1, {{B::Nigiri, 3}, {B::Roasted, 2}, {B::Steak, 1}}, {}, {},
                   {B::Nigiri, B::Taco}, {B::Roasted}, 0, kSettled, kStalled, BotJoker::None},
        // Two free slots and a stall: the front three cannot be had, one further back can.
        ChoiceCase{"ShuffleAfterAStall", 2, {{B::Pie, 1}, {B::Meat, 2}}, {{B::Meat, 1}}, {}, {B::Pie, B::Taco},
                   {B::Meat}, 0, 0, kStalled, BotJoker::Shuffle},
        ChoiceCase{"NoShuffleBeforeTheStall", 2, {{B::Pie, 1}, {B::Meat, 2}}, {{B::Meat, 1}}, {}, {B::Pie, B::Taco},
                   {B::Meat}, 0, 0, 60, BotJoker::None},
        ChoiceCase{"NoShuffleWhileAFrontThreeCanBeHad", 2, {{B::Pie, 1}, {B::Meat, 2}}, {{B::Meat, 1}, {B::Pie, 2}},
                   {}, {B::Pie, B::Taco}, {B::Meat}, 0, 0, kStalled, BotJoker::None}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindle

// The level analyser: its search on small hand-made deals, its deal against the game's own
// belt, its command line, and the guard on the shipped level table.
#include "app/analysis/LevelAnalyser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program/AppOptions.h"
#include "app/program/GameApp.h"
#include "app/analysis/LevelSearch.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/LevelManager.h"
#include "support/AppProcess.h"
#include "support/BinaryRun.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using B = Brindle::BaggageType;

std::vector<B> Repeat(std::initializer_list<std::pair<B, int>> runs) {
  std::vector<B> out;
  for (const auto& [kind, n] : runs) out.insert(out.end(), static_cast<size_t>(n), kind);
  return out;
}

LevelDeal SmallDeal(std::vector<B> customers, std::vector<B> belt, int segments, int slots, int rows) {
  LevelDeal d;
  d.customers = std::move(customers);
  d.belt = std::move(belt);
  d.beltSegments = segments;
  d.slots = slots;
  d.rows = rows;
  d.places = 3;
  return d;
}

struct SearchCase {
  const char* name;
  LevelDeal deal;
  SearchAnswer expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class LevelSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LevelSearchTest, TellsWhetherAnyOrderWins) {
  const SearchCase& c = GetParam();
  const SearchResult r = SearchLevel(c.deal, 100000);
  EXPECT_EQ(r.answer, c.expected) << SearchAnswerName(r.answer) << " after " << r.nodes << " states";
  if (r.answer == SearchAnswer::Winnable) {
    EXPECT_GE(r.taps, 3 * static_cast<int>(c.deal.customers.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deals, LevelSearchTest,
    ::testing::Values(
        SearchCase{"ThreeInARow", SmallDeal({B::Burger}, Repeat({{B::Burger, 3}}), 28, 6, 1),
                   SearchAnswer::Winnable},
        // A kind that never comes three times cannot be served.
        SearchCase{"TooFewItems", SmallDeal({B::Burger, B::Cake}, Repeat({{B::Burger, 3}, {B::Cake, 2}}), 28, 6, 1),
                   SearchAnswer::Unwinnable},
        // One row, Cake customer in front, but the Cakes sit behind four shown Burgers of the customer
        // behind, and a belt of two segments: the slots cannot hold what must be moved out of the way.
        SearchCase{"ItemsTooDeepForTheSlots",
                   SmallDeal({B::Cake, B::Burger, B::Burger}, Repeat({{B::Burger, 6}, {B::Taco, 4}, {B::Cake, 3}}), 2,
                             4, 1),
                   SearchAnswer::Unwinnable},
        // The same with room in the slots for the Burgers and the Tacos nobody wants: winnable by
        // clearing the way first.
        SearchCase{"ItemsDeepButTheSlotsHoldTheWay",
                   SmallDeal({B::Cake, B::Burger, B::Burger}, Repeat({{B::Burger, 6}, {B::Cake, 3}}), 2, 9, 1),
                   SearchAnswer::Winnable},
        // Two rows: the customer behind in one row wants what lies in front; the other row's front
        // customer takes it, so the order of taps decides.
        SearchCase{"TwoRows",
                   SmallDeal({B::Burger, B::Cake, B::Cake, B::Burger},
                             Repeat({{B::Cake, 3}, {B::Burger, 3}, {B::Cake, 3}, {B::Burger, 3}}), 4, 6, 2),
                   SearchAnswer::Winnable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSearch, ABudgetTooSmallAnswersUnknown) {
  const LevelDeal deal = SmallDeal({B::Cake, B::Burger, B::Burger}, Repeat({{B::Burger, 6}, {B::Cake, 3}}), 2, 9, 1);
  const SearchResult r = SearchLevel(deal, 2);
  EXPECT_EQ(r.answer, SearchAnswer::Unknown);
  EXPECT_LE(r.nodes, 2);
}

TEST(LevelSearch, FrontDepthIsWhereTheThirdItemComes) {
  // Two rows: the fronts want Cake (third at 6) and Burger (third at 3).
  const LevelDeal deal =
      SmallDeal({B::Cake, B::Burger, B::Taco}, Repeat({{B::Burger, 3}, {B::Cake, 3}, {B::Taco, 3}}), 28, 6, 2);
  EXPECT_EQ(FrontDepth(deal), 6);
  const LevelDeal missing = SmallDeal({B::Pie}, Repeat({{B::Burger, 3}}), 28, 6, 1);
  EXPECT_EQ(FrontDepth(missing), 4) << "never three: one past the belt's end";
}

// A deal whose process could not play it (a game that did not boot, say) has no figures: counted,
// it would read as a lost run and an undecided search.
TEST(LevelAnalyserRow, LeavesFailedDealsOut) {
  DealResult won;
  won.seed = 1;
  won.search.answer = SearchAnswer::Winnable;
  won.botWon = true;
  won.botSeconds = 50.0;
  DealResult failed;
  failed.seed = 2;
  failed.failure = "the game could not boot";
  DealResult lost;
  lost.seed = 3;
  lost.search.answer = SearchAnswer::Unwinnable;
  lost.botSeconds = 80.0;
  const LevelRow row = SummariseLevel(7, {lost, failed, won});
  EXPECT_EQ(row.deals, 2);
  EXPECT_EQ(row.botWins, 1);
  EXPECT_EQ(row.unwinnable, 1);
  EXPECT_EQ(row.unknown, 0);
  EXPECT_DOUBLE_EQ(row.medianSeconds, 50.0);
  ASSERT_EQ(row.results.size(), 2u);
  EXPECT_EQ(row.results[0].seed, 1u);
  EXPECT_EQ(row.results[1].seed, 3u);
}

// The analyser's deal is the game's: the customers it names come in that order and the belt
// brings exactly the items it lists, first to last, as the level plays on untouched.
class LevelAnalyserDealTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { dir = testsupport::BeginAppTest("brindle-analyser"); }
  void TearDown() override {
    app.reset();
    testsupport::EndAppTest(dir);
  }
  fs::path dir;
  std::unique_ptr<GameApp> app;
};

TEST_P(LevelAnalyserDealTest, DealIsWhatTheBeltBrings) {
  AppOptions o;
  o.headless = true;
  o.dataDir = (dir / "data").string();
  o.seed = 11;
  o.level = GetParam();
  app = std::make_unique<GameApp>();
  std::string error;
  ASSERT_TRUE(app->Boot(o, &error)) << error;
  LevelDeal deal;
  ASSERT_TRUE(DealLevel(deal, &error)) << error;
  ASSERT_FALSE(deal.belt.empty());

  std::vector<B> spawned;
  std::vector<const Brindle::Baggage*> seen;
  for (int f = 0; f < 60 * 60; ++f) {
    app->Frame(1.0 / 60.0);
    for (const auto& item : Brindle::ConveyorBelt::Instance()->allRampBaggage) {
      const auto* b = item ? item->GetComponent<Brindle::Baggage>() : nullptr;
      if (!b || std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
      seen.push_back(b);
      spawned.push_back(b->baggageType);
    }
  }
  // An untouched level fills the belt and the ramp, then waits.
  ASSERT_GE(spawned.size(), static_cast<size_t>(deal.beltSegments));
  ASSERT_LE(spawned.size(), deal.belt.size());
  EXPECT_TRUE(std::equal(spawned.begin(), spawned.end(), deal.belt.begin()));
  const std::vector<B>& queue = Brindle::LevelManager::Instance()->stickmanList;
  ASSERT_LE(queue.size(), deal.customers.size());
  EXPECT_TRUE(std::equal(queue.begin(), queue.end(), deal.customers.end() - static_cast<long>(queue.size())))
      << "the customers still to come are the tail of the dealt queue";
  LevelDeal again;
  EXPECT_FALSE(DealLevel(again, &error)) << "a level under way has dealt already";
  EXPECT_NE(error.find("already dealt"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAnalyserDealTest, ::testing::Values(1, 7, 30));

// The analyser's bot runs are the game's own: `brindle --bot --bot-pace 1.2` without and with
// jokers ends each deal the same way, in the same time (the analyser counts real seconds, the
// level line game seconds, which run 20 times faster during the one-second warm-up).
TEST(LevelAnalyserRuns, AreThoseOfTheBotPlayingTheGame) {
  const fs::path scratch = fs::temp_directory_path() / ("brindle-analyser-runs-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path json = scratch / "levels.json";
  const testsupport::RunResult analysed = testsupport::RunBrindle(
      {"--analyse-levels", "--from", "20", "--to", "20", "--seeds", "6", "--json", json.string()}, scratch / "a");
  ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
  const std::optional<engine::Json> parsed = engine::ParseJson(engine::ReadFile(json).value_or(""), nullptr, 64);
  ASSERT_TRUE(parsed);
  int jokerRunsApart = 0;
  for (const engine::Json& deal : (*parsed)["levels"][0]["deals"]) {
    const std::string seed = std::to_string(deal["seed"].get<int>());
    for (const bool jokers : {false, true}) {
      std::vector<std::string> args{"--headless", "--bot", "--bot-pace", "1.2", "--level", "20", "--seed", seed,
                                    "--data-dir", (scratch / ("d" + seed + (jokers ? "j" : ""))).string()};
      if (!jokers) args.push_back("--bot-without-jokers");
      const testsupport::RunResult run = testsupport::RunBrindle(args, scratch / "b");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      char outcome[16] = {};
      double gameSeconds = 0.0;
      ASSERT_EQ(std::sscanf(run.out.c_str(), "level 20: %15s after %lf s", outcome, &gameSeconds), 2) << run.out;
      const engine::Json& figures = deal[jokers ? "botJokers" : "bot"];
      EXPECT_EQ(figures["won"].get<bool>(), std::string(outcome) == "won") << "seed " << seed << " jokers " << jokers;
      EXPECT_NEAR(gameSeconds - figures["seconds"].get<double>(), 19.0, 0.5) << "seed " << seed << " jokers " << jokers;
    }
    jokerRunsApart += deal["botJokers"]["uses"].get<int>() > 0 ? 1 : 0;
  }
  EXPECT_GT(jokerRunsApart, 0) << "some runs with jokers went their own way";
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

// A designer tries another table in a copy of the assets named by $BRINDLE_ASSETS_DIR: the
// analyser deals that table and the help counts its levels; the shipped files are not read.
// A folder that does not hold the assets is refused with its name.
TEST(LevelAnalyserRuns, DealTheTableOfTheAssetsCopyTheEnvironmentNames) {
  const fs::path scratch = fs::temp_directory_path() / ("brindle-analyser-assets-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path copy = scratch / "assets";
  fs::copy(BRINDLE_ASSETS_DIR, copy, fs::copy_options::recursive);
  const fs::path tablePath = copy / "data" / "LevelDataSO.json";
  std::optional<engine::Json> table = engine::ParseJson(engine::ReadFile(tablePath).value_or(""));
  ASSERT_TRUE(table);
  engine::Json& levels = (*table)["Levels"];
  levels.erase(levels.begin() + 20, levels.end());
  levels[0]["LevelStickmanProperty"] = engine::Json::parse(
      R"([{"StickManType": "Taco", "StickManCount": 2}, {"StickManType": "Sushi", "StickManCount": 2}])");
  ASSERT_TRUE(engine::WriteFileAtomic(tablePath, table->dump(1), false));

  ASSERT_EQ(::setenv("BRINDLE_ASSETS_DIR", copy.c_str(), 1), 0);
  const fs::path json = scratch / "levels.json";
  const testsupport::RunResult analysed = testsupport::RunBrindle(
      {"--analyse-levels", "--seeds", "1", "--to", "1", "--json", json.string()}, scratch / "a");
  const testsupport::RunResult help = testsupport::RunBrindle({"--help"}, scratch / "h");
  ASSERT_EQ(::setenv("BRINDLE_ASSETS_DIR", (scratch / "nothing-here").c_str(), 1), 0);
  const testsupport::RunResult missing = testsupport::RunBrindle({"--headless", "--frames", "1"}, scratch / "m");
  ::unsetenv("BRINDLE_ASSETS_DIR");

  ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
  const std::optional<engine::Json> parsed = engine::ParseJson(engine::ReadFile(json).value_or(""), nullptr, 64);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["levels"][0]["customers"].get<int>(), 4);
  EXPECT_EQ((*parsed)["levels"][0]["kinds"].get<int>(), 2);
  EXPECT_NE(help.out.find("N is 1 to 20, the size of the level table"), std::string::npos) << help.out;
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("nothing-here"), std::string::npos) << missing.err;
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

// ---- the command line ----

struct FlagCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class LevelAnalyserFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LevelAnalyserFlagTest, RefusesWithOneClearMessage) {
  const FlagCase& c = GetParam();
  const fs::path scratch = fs::temp_directory_path() / ("brindle-analyser-flags-" + std::to_string(::getpid()));
  const testsupport::RunResult r = testsupport::RunBrindle(c.args, scratch / c.name);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing was analysed: " << r.out;
  // Each case runs in a process of its own, so the whole scratch folder is this case's.
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LevelAnalyserFlagTest,
    ::testing::Values(
        FlagCase{"JsonIsAFolder", {"--analyse-levels", "--seeds", "1", "--to", "1", "--json", "/tmp"}, "is a folder"},
        FlagCase{"JsonIsADevice", {"--analyse-levels", "--seeds", "1", "--to", "1", "--json", "/dev/null"},
                 "is a device, pipe or socket"},
        FlagCase{"JsonFolderMissing",
                 {"--analyse-levels", "--seeds", "1", "--to", "1", "--json", "/no/such/folder/a.json"},
                 "does not exist"},
        FlagCase{"RangeBeyondTheTable", {"--analyse-levels", "--from", "5", "--to", "100000"}, "is not a range"},
        FlagCase{"FromAfterTo", {"--analyse-levels", "--from", "5", "--to", "3"}, "is not a range"},
        FlagCase{"SeedsWithoutAnalyser", {"--headless", "--seeds", "3"}, "belong to --analyse-levels"},
        FlagCase{"AnalyserWithBot", {"--analyse-levels", "--bot"}, "plays its own deals"},
        FlagCase{"AnalyserWithSeed", {"--analyse-levels", "--seed", "4"}, "plays its own deals"},
        FlagCase{"PaceWithoutBot", {"--headless", "--bot-pace", "1"}, "--bot-pace needs"},
        FlagCase{"PaceNotANumber", {"--analyse-levels", "--bot-pace", "nan"}, "--bot-pace"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the guard on the shipped table ----

// Every level of the shipped table, a few seeds each: no level may deal a game that no order
// of taps can win beyond the table's fairness limits (none on levels 1-15, at most 3 % after).
TEST(LevelTable, ShippedLevelsAreFair) {
  const fs::path scratch = fs::temp_directory_path() / ("brindle-level-guard-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path json = scratch / "levels.json";
  const testsupport::RunResult r =
      testsupport::RunBrindle({"--analyse-levels", "--seeds", "3", "--json", json.string()}, scratch);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::optional<std::string> text = engine::ReadFile(json, 1u << 26);
  ASSERT_TRUE(text);
  const std::optional<engine::Json> parsed = engine::ParseJson(*text, nullptr, 64);
  ASSERT_TRUE(parsed);
  const engine::Json& levels = (*parsed)["levels"];
  ASSERT_GE(levels.size(), 100u) << "the table has at least a hundred levels";
  for (const engine::Json& l : levels) {
    const int level = l["level"].get<int>();
    const int deals = static_cast<int>(l["deals"].size());
    const int unwinnable = l["unwinnable"].get<int>();
    ASSERT_EQ(deals, 3) << "level " << level;
    if (level <= 15) {
      EXPECT_EQ(unwinnable, 0) << "level " << level << " dealt a game nobody can win";
      EXPECT_EQ(l["unknown"].get<int>(), 0) << "level " << level << " dealt a game the search could not settle";
    } else {
      EXPECT_LE(unwinnable, static_cast<int>(0.03 * deals)) << "level " << level << " deals unwinnable games";
    }
    if (level == 1) {
      EXPECT_EQ(l["customers"].get<int>(), 3) << "the first level stays the gentle one";
      EXPECT_EQ(l["botWins"].get<int>(), deals);
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace
}  // namespace brindle

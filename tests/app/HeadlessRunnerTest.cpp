// The headless runner's play features, through the built binary as a script would use them:
// the per-level line, the end-state dump, record and replay, and refused replay files.
#include "app/program/HeadlessRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "support/BinaryRun.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

using testsupport::RunResult;

// Gives each test a scratch folder and runs the game as a separate process in it. The tests see
// only what a script would: exit code, the two output streams and the files left behind.
class HeadlessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // This engine lives in the test process only; the game under test has its own in the child
    // process.
    eng = std::make_unique<engine::Engine>();
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for tests within one process. Process ids come round again, so leftovers under the same name
    // are removed before the folder is made.
    dir = fs::temp_directory_path() / ("brindle-runner-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal doesn't throw, so a file that can't be deleted neither fails
    // the test nor skips the engine's teardown.
    fs::remove_all(dir, ec);
    eng.reset();
  }

  /// Runs the binary with `args` to the end; stdout and stderr are captured through files.
  RunResult Run(const std::vector<std::string>& args) { return testsupport::RunBrindle(args, dir); }

  /// A fresh data directory for each run, so no run reads another's save file.
  std::string FreshDataDir() { return (dir / ("data" + std::to_string(++runs))).string(); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // A file that is missing or isn't JSON gives a null value, so the test fails at its comparison.
  engine::Json ReadJson(const std::string& path) {
    auto json = engine::ParseJson(engine::ReadFile(path).value_or(""));
    return json ? *json : engine::Json();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::unique_ptr<engine::Engine> eng;
  fs::path dir;
  int runs = 0;
};

TEST_F(HeadlessRunnerTest, BotWinsTheFirstLevelAndPrintsOneLine) {
  const RunResult r = Run({"--headless", "--bot", "--level", "1", "--seed", "1", "--data-dir", FreshDataDir()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // regex_match has to cover the whole output, so a second line or a stray message fails here.
  // Time and taps are left open because they depend on the bot's play, while the number served is
  // fixed.
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(level 1: won after \d+\.\d s, 3 served, \d+ taps\n)"))) << r.out;
  // The counter still holds the number that FreshDataDir used for the run above, here data1.
  // Another call to it in between would make this path point at a different folder.
  const fs::path log = fs::path(dir / ("data" + std::to_string(runs)) / "brindle.log");
  const std::string text = engine::ReadFile(log).value_or("");
  EXPECT_NE(text.find("选中"), std::string::npos);
  // The newlines on both sides demand a log line that says just this, not the word inside a longer
  // one.
  EXPECT_NE(text.find("\nwin\n"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, TimeRunningOutReportsPlaying) {
  // Without the bot nobody taps, so the level can't be won in these two seconds. Running out of
  // time still exits with 0: an unfinished level is a result, not an error.
  const RunResult r = Run({"--headless", "--seconds", "2", "--level", "1", "--seed", "1", "--data-dir", FreshDataDir(),
                           "--dump-state", Path("state.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(level 1: playing after \d+\.\d s, 0 served, 0 taps\n)"))) << r.out;
  EXPECT_EQ(ReadJson(Path("state.json"))["outcome"], "playing");
}

TEST_F(HeadlessRunnerTest, DumpHoldsTheLevelsStateAtTheEnd) {
  const std::string state = Path("state.json");
  ASSERT_EQ(Run({"--headless", "--bot", "--level", "1", "--seed", "2", "--data-dir", FreshDataDir(), "--dump-state",
                 state})
                .exitCode,
            0);
  const engine::Json j = ReadJson(state);
  EXPECT_EQ(j["outcome"], "won");
  EXPECT_EQ(j["levelCount"], 1);
  EXPECT_EQ(j["totalMoney"], 0.0);
  EXPECT_EQ(j["served"], 3);
  EXPECT_GE(j["taps"].get<int>(), 9);
  EXPECT_GT(j["gameTime"].get<double>(), 20.0);
  ASSERT_EQ(j["slots"].size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    // Whole objects are compared, so an added or renamed key in a slot fails as well as a wrong
    // value.
    EXPECT_EQ(j["slots"][i], (engine::Json{{"kind", "None"}, {"lock", false}})) << i;
  }
  EXPECT_EQ(j["slots"][6]["lock"], true) << "the seventh slot opens at level 8";
  EXPECT_EQ(j["allBaggage"], engine::Json::array());
  EXPECT_EQ(j["stickmanList"], engine::Json::array());
  // Three strings in the inner braces make a list that holds one row. With just two, the JSON
  // library would read them as a key and its value and build an object instead.
  EXPECT_EQ(j["rows"], (engine::Json{{"None", "None", "None"}})) << "level 1 opens one row";
  EXPECT_EQ(j["belt"]["segments"], 28);
  // The belt and ramp are only bounded from above, because the level may be won while items are
  // still on them.
  EXPECT_LE(j["belt"]["occupied"].get<int>(), 28);
  EXPECT_LE(j["belt"]["ramp"].get<int>(), 3);
}

TEST_F(HeadlessRunnerTest, DumpOfAStartedLevelNamesTheKinds) {
  const std::string state = Path("state.json");
  ASSERT_EQ(Run({"--headless", "--seconds", "3", "--level", "4", "--seed", "3", "--data-dir", FreshDataDir(),
                 "--dump-state", state})
                .exitCode,
            0);
  const engine::Json j = ReadJson(state);
  EXPECT_EQ(j["levelCount"], 4);
  ASSERT_EQ(j["rows"].size(), 3u) << "level 4 opens three rows";
  int customers = 0;
  for (const auto& row : j["rows"]) {
    for (const auto& place : row) {
      ASSERT_TRUE(place.is_string());
      if (place != "None") ++customers;
      EXPECT_TRUE(place == "None" || place == "Cake" || place == "Burger" || place == "Taco") << place;
    }
  }
  // A customer is counted either at a place in the rows or in stickmanList, so the sum stays 3 + 2
  // + 2 = 7 however many have moved from one to the other after three seconds.
  EXPECT_EQ(customers + static_cast<int>(j["stickmanList"].size()), 7)
      << "three cake, two burger and two taco customers";
  EXPECT_GT(j["belt"]["occupied"].get<int>(), 0);
}

// Plays a level with the bot while recording, then feeds the recording to a second run and
// compares the two. The replay is given no seed or level on the command line, so it must take both
// from the script, and its fresh data folder keeps the first run's save out of it.
TEST_F(HeadlessRunnerTest, RecordedRunReplaysToTheSameState) {
  struct Case {
    int level;
    int seed;
  };
  for (const Case c : {Case{1, 4}, Case{6, 2}}) {
    // Both cases write to the same three paths. The seed and level checks below would catch a
    // script left over from the first case.
    const std::string script = Path("run.json");
    const std::string first = Path("first.json");
    const std::string second = Path("second.json");
    const RunResult recorded = Run({"--headless", "--bot", "--level", std::to_string(c.level), "--seed",
                                    std::to_string(c.seed), "--data-dir", FreshDataDir(), "--record", script,
                                    "--dump-state", first});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const engine::Json s = ReadJson(script);
    EXPECT_EQ(s["seed"], c.seed);
    EXPECT_EQ(s["level"], c.level);
    ASSERT_GT(s["events"].size(), 0u);
    EXPECT_EQ(s["events"][0]["action"], "down");

    const RunResult replayed = Run({"--headless", "--replay", script, "--data-dir", FreshDataDir(), "--dump-state", second});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    // The printed lines must agree to the character, including the time and the number of taps.
    EXPECT_EQ(replayed.out, recorded.out);
    const engine::Json a = ReadJson(first);
    const engine::Json b = ReadJson(second);
    // Two runs that both stopped early could also be equal, so the recorded one must have been
    // won.
    EXPECT_EQ(a["outcome"], "won") << "level " << c.level;
    EXPECT_EQ(a, b) << "level " << c.level << "\n" << engine::DumpJson(a) << "\n" << engine::DumpJson(b);
  }
}

TEST_F(HeadlessRunnerTest, BadReplayFilesExitTwoWithOneMessage) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: the file does not exist
    const char* says;
  };
  // Each entry spoils one thing in an otherwise valid script, so the message can be tied to that
  // rule. Frames count from zero: with "frames" at 5 the last usable frame is 4, and an event at 5
  // is refused. Going from frame 9 back to 4 breaks the order. Level 999 passes as a number and
  // fails only against the game's level table.
  const Case cases[] = {
      {"missing", nullptr, "cannot read the replay file"},
      {"not JSON", "{\"seed\": 1, \"level\"", "is not JSON"},
      {"a list", "[1, 2]", "must be a JSON object"},
      {"no seed", R"({"level":1,"events":[]})", "\"seed\" is missing"},
      {"seed as text", R"({"seed":"1","level":1,"events":[]})", "\"seed\" must be"},
      {"negative seed", R"({"seed":-1,"level":1,"events":[]})", "\"seed\" must be"},
      {"level zero", R"({"seed":1,"level":0,"events":[]})", "\"level\" must be 1 or more"},
      {"events not a list", R"({"seed":1,"level":1,"events":{}})", "\"events\" must be a list"},
      {"negative frame", R"({"seed":1,"level":1,"events":[{"frame":-3,"action":"down","x":1,"y":1}]})",
       "\"frame\" must be 0 or more"},
      {"fractional frame", R"({"seed":1,"level":1,"events":[{"frame":2.5,"action":"down","x":1,"y":1}]})",
       "\"frame\" must be a whole number"},
      {"out of order",
       R"({"seed":1,"level":1,"events":[{"frame":9,"action":"down","x":1,"y":1},{"frame":4,"action":"up","x":1,"y":1}]})",
       "frame order"},
      {"unknown action", R"({"seed":1,"level":1,"events":[{"frame":1,"action":"tap","x":1,"y":1}]})",
       "\"action\" must be"},
      {"x as text", R"({"seed":1,"level":1,"events":[{"frame":1,"action":"up","x":"1","y":1}]})", "\"x\" must be"},
      {"no y", R"({"seed":1,"level":1,"events":[{"frame":1,"action":"up","x":1}]})", "\"y\" is missing"},
      {"event past the end", R"({"seed":1,"level":1,"frames":5,"events":[{"frame":5,"action":"up","x":1,"y":1}]})",
       "is not before the run's end"},
      {"level beyond the table", R"({"seed":1,"level":999,"events":[]})", "beyond the"},
  };
  for (const Case& c : cases) {
    const std::string path = Path("replay.json");
    // The cases share one path, so the previous file is removed first; otherwise the entry without
    // text would find a file wherever it stood in the table. Removing a file that isn't there is
    // no error.
    fs::remove(path);
    if (c.text) Write(path, c.text);
    const RunResult r = Run({"--headless", "--replay", path, "--data-dir", FreshDataDir()});
    EXPECT_EQ(r.exitCode, 2) << c.name;
    // One newline means a single line of explanation, with no usage text or follow-up errors after
    // it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    // The result line goes to stdout, so an empty one shows that no level was reported as played.
    EXPECT_EQ(r.out, "") << c.name;
  }
}

TEST_F(HeadlessRunnerTest, ReplayRefusesFlagsThatContradictIt) {
  const std::string path = Path("replay.json");
  // The script itself is valid, so a refusal below can come only from the added flags.
  Write(path, R"({"seed":5,"level":2,"events":[]})");
  struct Case {
    std::vector<std::string> flags;
    const char* says;
  };
  const Case cases[] = {
      {{"--seed", "6"}, "differs from the seed 5"},
      {{"--level", "3"}, "differs from the level 2"},
      {{"--bot"}, "--bot and --replay"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--replay", path, "--data-dir", FreshDataDir()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << c.says;
    // The message must quote the script's own value, as in seed 5 against a flag of 6, so the user
    // sees which two disagree.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The same seed and level are accepted; an empty script plays its level untouched.
  const RunResult r = Run({"--headless", "--replay", path, "--seed", "5", "--level", "2", "--seconds", "1",
                           "--data-dir", FreshDataDir()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(level 2: playing after \d+\.\d s, 0 served, 0 taps\n)"))) << r.out;
}

}  // namespace
}  // namespace brindle

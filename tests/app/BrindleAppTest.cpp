// Runs the built brindle binary as a player or a script would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "support/BinaryRun.h"

namespace brindle {
namespace {

using testsupport::RunResult;

// Each test starts the built binary as a separate process and judges it from outside, by exit
// code, captured output and the files it leaves behind. The fixture gives every test a fresh
// scratch folder, and the game's own data goes in a subfolder of it, so the tests share no save.
// Several tests run the binary more than once on that same folder, because what one process saved
// is the only thing that can reach the next. Checks on the save therefore come after the process
// has ended, and hold only if the run was given DataDir().
class BrindleAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    eng = std::make_unique<engine::Engine>();
    static int counter = 0;
    // The process id keeps test programs running at the same time apart, and the counter separates
    // the tests within one process.
    dir = std::filesystem::temp_directory_path() /
          ("brindle-app-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // A folder left by an earlier process with the same id would otherwise hand this test an old
    // save.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so cleanup cannot fail a
    // test.
    std::filesystem::remove_all(dir, ec);
    eng.reset();
  }

  /// Starts the binary with `args`, stdout and stderr to files in `dir`; returns its pid.
  pid_t Start(const std::vector<std::string>& args) { return testsupport::StartBrindle(args, dir); }
  // Unlike Start, this waits for the process to end, since the result carries its exit code.
  RunResult Run(const std::vector<std::string>& args) { return testsupport::RunBrindle(args, dir); }

  // Counts newline characters, so an unterminated last line is not counted: "a\nb" gives 1.
  static size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }

  std::filesystem::path Save() const { return dir / "data" / "GameData.txt"; }
  std::string DataDir() const { return (dir / "data").string(); }

  std::unique_ptr<engine::Engine> eng;
  std::filesystem::path dir;
};

TEST_F(BrindleAppTest, HeadlessRunSavesOneCompactLineWithTheReward) {
  const RunResult r = Run({"--headless", "--seconds", "3", "--data-dir", DataDir(), "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto text = engine::ReadFile(Save());
  ASSERT_TRUE(text.has_value());
  // There must be no newline anywhere, not even at the end of the file.
  EXPECT_EQ(text->find('\n'), std::string::npos);
  EXPECT_EQ(text->find(' '), std::string::npos);
  auto json = engine::ParseJson(*text);
  ASSERT_TRUE(json.has_value()) << *text;
  std::vector<std::string> keys;
  for (auto it = json->begin(); it != json->end(); ++it) keys.push_back(it.key());
  // Vectors are compared element by element, so this fixes the order of the keys as well as their
  // names.
  EXPECT_EQ(keys, (std::vector<std::string>{"totalMoney", "levelCount", "winMoney", "conveyorSpeed",
                                            "AllJokerButtonSO", "AllSo", "JokerRecords"}));
  std::vector<std::string> jokers, tables;
  for (auto it = (*json)["AllJokerButtonSO"].begin(); it != (*json)["AllJokerButtonSO"].end(); ++it) {
    jokers.push_back(it.key());
  }
  for (auto it = (*json)["AllSo"].begin(); it != (*json)["AllSo"].end(); ++it) tables.push_back(it.key());
  EXPECT_EQ(jokers, (std::vector<std::string>{"BackJokerDataSO", "HintJokerDataSO", "ShuffleJokerDataSO",
                                              "TimeJokerDataSO"}));
  EXPECT_EQ(tables, (std::vector<std::string>{"AISO", "BaggageSO", "LevelDataSO", "ParticleSO"}));
  // Tied to the saved level instead of a constant, so it holds whichever level the run ends on.
  EXPECT_EQ((*json)["winMoney"].get<double>(), (*json)["levelCount"].get<int>() * 30.0);
  EXPECT_EQ((*json)["AllSo"]["LevelDataSO"]["instanceID"], 1203);
}

TEST_F(BrindleAppTest, SecondRunReadsTheFirstRunsFile) {
  ASSERT_EQ(Run({"--headless", "--frames", "10", "--data-dir", DataDir(), "--level", "4"}).exitCode, 0);
  // No --level this time, so the 4 checked below can only have come from the first run's file; the
  // reward follows as 4 * 30 = 120.
  ASSERT_EQ(Run({"--headless", "--frames", "10", "--data-dir", DataDir()}).exitCode, 0);
  auto json = engine::ParseJson(engine::ReadFile(Save()).value_or(""));
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ((*json)["levelCount"], 4);
  EXPECT_EQ((*json)["winMoney"], 120.0);
}

TEST_F(BrindleAppTest, BadFlagsExitTwoWithOneMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-flag"},
      {"--seconds", "abc"},
      {"--seconds", "-1"},
      {"--seconds", "nan"},
      {"--seed", "-4"},
      {"--level", "0"},
      {"--level", "100000"},  // beyond the level table
      {"--frames", "1e9x"},
      {"--login", "maybe"},
      {"--lang", "fr"},
      {"--lang", ""},
      {"--data-dir"},
      {"--watch-ads", "--no-ads"},
      {"--headless", "stray-argument"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> full = args;
    // A folder of its own, so a game running in the default one cannot change the answer.
    full.insert(full.begin(), {"--data-dir", DataDir()});
    // These come after the case's own flags, so a bad "--frames 1e9x" must be refused even though
    // a valid "--frames 1" follows it.
    full.insert(full.end(), {"--headless", "--frames", "1"});
    // The missing value can only be tested with the flag last; anything after it, such as
    // --headless, could be taken as the folder.
    if (args == std::vector<std::string>{"--data-dir"}) full = {"--headless", "--frames", "1", "--data-dir"};
    const RunResult r = Run(full);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(Lines(r.err), 1u) << args[0] << ": " << r.err;
    // rfind with position 0 matches only at the start of the text, which makes this a prefix test.
    EXPECT_EQ(r.err.rfind("brindle: ", 0), 0u) << r.err;
  }
}

TEST_F(BrindleAppTest, HelpListsEveryFlag) {
  const RunResult r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--data-dir", "--seed", "--seconds", "--level", "--levels", "--bot",
                           "--record", "--replay", "--dump-state", "--screenshot", "--frames", "--bench-frames",
                           "--check-invariants", "--monkey", "--watch-ads", "--no-ads", "--ad-seconds", "--login",
                           "--compliance-code", "--lang", "--reset-data", "--full-source"}) {
    // A plain substring search, so the layout and wording of the help text can change freely.
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  }
}

TEST_F(BrindleAppTest, FullSourceThenResetData) {
  // Level 5 differs from the level 1 of a reset record, so the later checks can tell a kept record
  // from a cleared one.
  ASSERT_EQ(Run({"--headless", "--frames", "5", "--data-dir", DataDir(), "--level", "5"}).exitCode, 0);
  ASSERT_EQ(Run({"--full-source", "--data-dir", DataDir()}).exitCode, 0);
  auto json = engine::ParseJson(engine::ReadFile(Save()).value_or(""));
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ((*json)["totalMoney"], 10000.0);
  EXPECT_EQ((*json)["levelCount"], 5);  // the rest of the record is kept
  ASSERT_EQ(Run({"--reset-data", "--data-dir", DataDir()}).exitCode, 0);
  json = engine::ParseJson(engine::ReadFile(Save()).value_or(""));
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ((*json)["totalMoney"], 0.0);
  EXPECT_EQ((*json)["levelCount"], 1);
  // A headless run at level 1 would save 30 here; zero shows that the reset leaves the record
  // without a level's reward.
  EXPECT_EQ((*json)["winMoney"], 0.0);
}

TEST_F(BrindleAppTest, DumpStateWritesTheEndState) {
  const std::string state = (dir / "state.json").string();
  ASSERT_EQ(Run({"--headless", "--frames", "30", "--data-dir", DataDir(), "--dump-state", state}).exitCode, 0);
  auto json = engine::ParseJson(engine::ReadFile(state).value_or(""));
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ((*json)["frames"], 30);
  EXPECT_EQ((*json)["timeScale"], 20.0);
  EXPECT_EQ((*json)["gameData"]["levelCount"], 1);
}

TEST_F(BrindleAppTest, GarbledSaveFileIsReplacedAndTheGameGoesOn) {
  // SetUp creates only the outer folder, and an ofstream does not create missing directories.
  std::filesystem::create_directories(dir / "data");
  { std::ofstream(Save()) << "{\"levelCount\":3,\"totalMo"; }
  const RunResult r = Run({"--headless", "--seconds", "1", "--data-dir", DataDir()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto json = engine::ParseJson(engine::ReadFile(Save()).value_or(""));
  ASSERT_TRUE(json.has_value());
  // The broken text still contains a readable levelCount of 3, so a 1 shows that nothing was
  // salvaged from it.
  EXPECT_EQ((*json)["levelCount"], 1);
}

TEST_F(BrindleAppTest, StopSignalEndsAnOpenEndedRunWithAFinalSave) {
  // With neither --seconds nor --frames the run has no end of its own, so Run would block here;
  // Start returns at once and the test must wait for the child itself.
  pid_t pid = Start({"--headless", "--data-dir", DataDir()});
  // Gives the process time to start up. A SIGTERM that arrives before it handles the signal kills
  // it by default, and the WIFEXITED check then fails.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // True only for a normal exit, not for death by the signal; WEXITSTATUS has meaning only after
  // this holds.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto json = engine::ParseJson(engine::ReadFile(Save()).value_or(""));
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ((*json)["winMoney"], 30.0);
}

}  // namespace
}  // namespace brindle

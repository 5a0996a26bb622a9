// The built game as players and scripts meet it: two copies on one data
// folder (and a SIGKILL loop over both), planted pipes and links, outputs
// pointed at devices, pipes and the game's own files, replays and the monkey
// beside a player's progress, a replay that never ends its level, a folder
// where saving fails. Nothing hangs past its bound and no record is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "support/BinaryRun.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::RunResult;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Record {
  int level = 0;
  double coins = -1.0;
};

/// The save as a player's next start reads it; nullopt when it is not one whole record.
std::optional<Record> ReadRecord(const fs::path& file) {
  auto json = engine::ParseJson(engine::ReadFile(file).value_or(""));
  if (!json || !json->is_object() || !json->contains("levelCount") || !(*json)["levelCount"].is_number_integer() ||
      !json->contains("totalMoney") || !(*json)["totalMoney"].is_number()) {
    return std::nullopt;
  }
  return Record{(*json)["levelCount"].get<int>(), (*json)["totalMoney"].get<double>()};
}

class ReliabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brindle-reliability-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Data() const { return (dir / "data").string(); }
  fs::path Save() const { return dir / "data" / "GameData.txt"; }
  RunResult Run(const std::vector<std::string>& args, const std::string& scratch = "run") {
    return testsupport::RunBrindle(args, dir / scratch);
  }
  /// Waits for a started game; its exit code, or -1 after killing it when it outlives `limit`.
  int WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < until) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  /// Waits until `file` exists (a started game has made its first save).
  bool AwaitFile(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
  }
  /// A long bot run that plays on level after level.
  std::vector<std::string> LongRun(const std::string& data, const std::string& seed) const {
    return {"--headless", "--bot", "--bot-without-jokers", "--levels", "1000", "--seconds", "100000",
            "--seed", seed, "--data-dir", data};
  }
  fs::path dir;
};

TEST_F(ReliabilityTest, ASecondCopyOnOneFolderSaysSoAndWritesNothingAndStopSignalsEndTheFirstAtOnce) {
  const pid_t first = testsupport::StartBrindle(LongRun(Data(), "4"), dir / "first");
  ASSERT_TRUE(AwaitFile(Save()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const RunResult second = Run({"--headless", "--seconds", "5", "--data-dir", Data()}, "second");
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_EQ(Count(second.err, "\n"), 1u) << second.err;
  EXPECT_NE(second.err.find("another copy of Brindle is already running"), std::string::npos) << second.err;
  EXPECT_EQ(second.out, "");
  const std::string log = engine::ReadFile(dir / "data" / "brindle.log").value_or("");
  EXPECT_EQ(Count(log, "Brindle started"), 1u) << "the second copy did not even log";

  for (int sig : {SIGTERM, SIGINT}) {
    if (sig == SIGINT) {
      // Again with a new first copy, stopped the other way.
      const pid_t again = testsupport::StartBrindle(LongRun(Data(), "5"), dir / "again");
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      const auto sent = Clock::now();
      ::kill(again, sig);
      EXPECT_EQ(WaitAtMost(again, std::chrono::milliseconds(1000)), 0) << "SIGINT";
      EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(1000));
      break;
    }
    const auto sent = Clock::now();
    ::kill(first, sig);
    EXPECT_EQ(WaitAtMost(first, std::chrono::milliseconds(1000)), 0) << "SIGTERM";
    EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(1000));
  }
  // The last save of each run is whole.
  EXPECT_TRUE(ReadRecord(Save()).has_value());
  EXPECT_TRUE(ReadRecord(dir / "data" / "GameData.last-good.txt").has_value());
}

TEST_F(ReliabilityTest, TwoWritersUnderASigkillLoopNeverLoseOrTearTheRecord) {
  // Two copies started together on one folder, both killed at a random moment,
  // again and again; a reader polls the file the whole time.
  constexpr int kRounds = 30;
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0}, torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      if (fs::exists(Save())) {
        ++reads;
        if (!ReadRecord(Save())) {
          // A file replaced between the check and the read is no tear; an empty or half text is.
          if (fs::exists(Save())) ++torn;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::mt19937 rng(99);
  Record best;
  int refused = 0;
  int problems = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t a = testsupport::StartBrindle(LongRun(Data(), std::to_string(round)), dir / "a");
    const pid_t b = testsupport::StartBrindle(LongRun(Data(), std::to_string(round + 1000)), dir / "b");
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 600)(rng)));
    int status = 0;
    for (pid_t pid : {a, b}) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1) ++refused;
        continue;
      }
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    const auto now = ReadRecord(Save());
    if (!fs::exists(Save())) continue;  // both killed before the first write
    if (!now) {
      ++problems;
      ADD_FAILURE() << "round " << round << ": the save is not one whole record";
      continue;
    }
    // Nothing is bought, so coins never drop; the level only drops when play passes the table's end.
    if (now->coins < best.coins) {
      ++problems;
      ADD_FAILURE() << "round " << round << ": coins went from " << best.coins << " to " << now->coins;
    }
    best = *now;
  }
  stop = true;
  reader.join();
  std::printf("two writers: %d rounds, %d second copies refused, %ld reads, %ld torn, %d records lost\n", kRounds,
              refused, reads.load(), torn.load(), problems);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(refused, kRounds / 2) << "the second copy is turned away";
  // Killed writers leave temporaries; the next holder of the lock clears them.
  size_t temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir / "data")) temporaries += e.path().extension() == ".tmp" ? 1 : 0;
  EXPECT_LE(temporaries, 2u);
}

TEST_F(ReliabilityTest, PlantedPipesAndLinksNeitherHangTheGameNorLeadItElsewhere) {
  const fs::path victim = dir / "victim.txt";
  { std::ofstream(victim) << "precious"; }
  struct Plant {
    const char* name;
    bool pipe;  // else a link to the victim
  };
  const Plant plants[] = {{"brindle.log", true},  {"OfflineAccount.json", true}, {"GameData.last-good.txt", true},
                          {"brindle.lock", false}, {"GameData.txt", false}};
  int hangs = 0;
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const fs::path at = dir / "data" / p.name;
    if (p.pipe) {
      ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    } else {
      fs::create_symlink(victim, at);
    }
    const pid_t pid = testsupport::StartBrindle(
        {"--headless", "--seconds", "3", "--login", "success", "--seed", "2", "--data-dir", Data()}, dir / "plant");
    const int code = WaitAtMost(pid, std::chrono::seconds(30));
    if (code < 0) ++hangs;
    EXPECT_EQ(code, 0) << engine::ReadFile(dir / "plant" / "stderr.txt").value_or("");
    EXPECT_EQ(engine::ReadFile(victim).value_or(""), "precious");
    struct stat st {};
    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
    EXPECT_EQ(p.pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true) << "left as it was";
  }
  EXPECT_EQ(hangs, 0);
}

TEST_F(ReliabilityTest, OutputsNamingDevicesPipesFoldersOrGameFilesAreRefusedUpFront) {
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path replay = dir / "run.json";
  { std::ofstream(replay) << R"({"seed":3,"level":1,"frames":10,"events":[]})"; }
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::string data = Data();
  const Case cases[] = {
      {{"--dump-state", "/dev/null"}, "--dump-state /dev/null is a device"},
      {{"--record", pipe.string()}, "is a pipe"},
      {{"--dump-state", dir.string()}, "is a folder"},
      {{"--record", (dir / "data" / ".." / "data" / "GameData.txt").string()}, "the game's own GameData.txt"},
      {{"--dump-state", (dir / "data" / "GameData.last-good.txt").string()}, "the game's own"},
      {{"--replay", replay.string(), "--record", (dir / "." / "run.json").string()}, "the replay file being read"},
      {{"--record", (dir / "out.json").string(), "--dump-state", (dir / "out.json").string()}, "also the file of --dump-state"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--frames", "5", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto start = Clock::now();
    const RunResult r = Run(args);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 2) << c.args[1] << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(fs::exists(Save())) << "refused before anything was written";
}

TEST_F(ReliabilityTest, ReplaysAndTheMonkeyNeverWriteThePlayersSaveEvenWhileThePlayerPlays) {
  // A player's progress, then a recording made in a scratch folder.
  ASSERT_EQ(Run({"--headless", "--seconds", "2", "--level", "6", "--data-dir", Data()}).exitCode, 0);
  const std::string saved = engine::ReadFile(Save()).value_or("");
  const std::string copy = engine::ReadFile(dir / "data" / "GameData.last-good.txt").value_or("");
  ASSERT_NE(saved.find("\"levelCount\":6"), std::string::npos) << saved;
  const fs::path script = dir / "run.json";
  ASSERT_EQ(Run({"--headless", "--bot", "--seed", "8", "--level", "1", "--seconds", "20", "--record", script.string(),
                 "--data-dir", (dir / "scratch").string()})
                .exitCode,
            0);
  // The player's game holds the folder; the scripted runs go on beside it.
  const pid_t player = testsupport::StartBrindle({"--headless", "--data-dir", Data(), "--seed", "1"}, dir / "player");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const RunResult replay = Run({"--headless", "--replay", script.string(), "--data-dir", Data()}, "replay");
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  const RunResult monkey = Run({"--headless", "--monkey", "900", "--seed", "4", "--data-dir", Data()}, "monkey");
  EXPECT_EQ(monkey.exitCode, 0) << monkey.err;
  ::kill(player, SIGKILL);
  ::waitpid(player, nullptr, 0);
  const auto record = ReadRecord(Save());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->level, 6);
  EXPECT_EQ(engine::ReadFile(dir / "data" / "GameData.last-good.txt").value_or(""), copy);
}

TEST_F(ReliabilityTest, AReplayWithoutAFrameCountEndsAfterItsLastEvent) {
  // Taps in an empty corner never end the level; the script says nothing of its length.
  const fs::path script = dir / "taps.json";
  {
    std::ofstream out(script);
    out << R"({"seed":3,"level":1,"screen":{"width":720,"height":1280},"events":[)";
    for (int i = 0; i < 5; ++i) {
      out << (i ? "," : "") << R"({"frame":)" << 100 + i * 60 << R"(,"action":"down","x":2,"y":2},)"
          << R"({"frame":)" << 101 + i * 60 << R"(,"action":"up","x":2,"y":2})";
    }
    out << "]}";
  }
  const pid_t pid = testsupport::StartBrindle({"--headless", "--replay", script.string(), "--data-dir", Data(),
                                               "--dump-state", (dir / "state.json").string()},
                                              dir / "replay");
  EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(60)), 0);
  auto state = engine::ParseJson(engine::ReadFile(dir / "state.json").value_or(""));
  ASSERT_TRUE(state.has_value());
  // The last event is at frame 341: the run ends the fixed tail after it, or earlier with its level.
  EXPECT_LE((*state)["frames"].get<int>(), 341 + 600 + 1);
}

TEST_F(ReliabilityTest, WhenSavingFailsTheBotStillClimbsLevelAfterLevel) {
  // A folder in place of the save: every save fails, the record in memory carries on.
  fs::create_directory(Save());
  const RunResult r = Run({"--headless", "--bot", "--levels", "3", "--seed", "3", "--data-dir", Data()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("level 1:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 2:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 3:"), std::string::npos) << "not level 1 again and again: " << r.out;
  EXPECT_TRUE(fs::is_directory(Save())) << "left as it was";
  EXPECT_EQ(Count(engine::ReadFile(dir / "data" / "brindle.log").value_or(""), "Could not save"), 1u);
}

}  // namespace
}  // namespace brindle

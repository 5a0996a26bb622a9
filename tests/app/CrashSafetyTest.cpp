// The save file under SIGKILL: the game is killed at random moments (warm-up,
// periodic saves, level advances) 200 times, in parallel chains that each go on
// from the file the last kill left. After every kill the file is one complete
// line of JSON with every member, and holds the level (and, where nothing can
// be bought, the coins) of the last level advance the run logged, or of an
// advance made after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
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

namespace fs = std::filesystem;

constexpr int kChains = 8;
constexpr int kKillsPerChain = 25;
constexpr int kReplayFirstLevel = 6;  // where play goes on after the table's last level

// Coins are a float in the game: the save writes the shortest text that reads back as
// that float, the log line nine digits, so the two texts of one value can differ
// (88376.734 and 88376.7344); compared as the float they stand for, they are equal.
struct Saved {
  int level = 0;
  float coins = 0.0f;
};

/// Levels in the authored table.
int TableSize() {
  auto json = engine::ParseJson(engine::ReadFile(fs::path(BRINDLE_ASSETS_DIR) / "data" / "LevelDataSO.json").value_or(""));
  return json && json->contains("Levels") ? static_cast<int>((*json)["Levels"].size()) : 0;
}

/// Checks the file as a reader after a crash sees it; a problem as text, or the record.
std::optional<Saved> ReadSave(const fs::path& file, std::string& problem) {
  auto text = engine::ReadFile(file);
  if (!text) {
    problem = "the save file cannot be read";
    return std::nullopt;
  }
  if (text->empty() || text->find('\n') != std::string::npos || text->find(' ') != std::string::npos) {
    problem = "the save file is not one compact line: " + *text;
    return std::nullopt;
  }
  std::string error;
  auto json = engine::ParseJson(*text, &error);
  if (!json || !json->is_object()) {
    problem = "the save file does not parse (" + error + "): " + *text;
    return std::nullopt;
  }
  std::vector<std::string> keys;
  for (auto it = json->begin(); it != json->end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected{"totalMoney", "levelCount", "winMoney", "conveyorSpeed",
                                          "AllJokerButtonSO", "AllSo", "JokerRecords"};
  if (keys != expected || !(*json)["levelCount"].is_number_integer() || !(*json)["totalMoney"].is_number() ||
      !(*json)["AllJokerButtonSO"].is_object() || !(*json)["AllSo"].is_object()) {
    problem = "the save file misses members or has the wrong types: " + *text;
    return std::nullopt;
  }
  Saved saved;
  saved.level = (*json)["levelCount"].get<int>();
  saved.coins = static_cast<float>((*json)["totalMoney"].get<double>());
  if (saved.level < 1 || !std::isfinite(saved.coins) || saved.coins < 0.0) {
    problem = "the save file holds an impossible record: " + *text;
    return std::nullopt;
  }
  return saved;
}

/// The last "level N reached with M coins" line the run wrote after `offset` of the log.
std::optional<Saved> LastAdvance(const fs::path& log, size_t offset) {
  const std::string text = engine::ReadFile(log).value_or("");
  if (offset > text.size()) return std::nullopt;
  std::optional<Saved> last;
  std::istringstream lines(text.substr(offset));
  std::string line;
  while (std::getline(lines, line)) {
    if (lines.eof()) break;  // a line cut by the kill
    Saved s;
    double coins = 0.0;
    if (std::sscanf(line.c_str(), "level %d reached with %lf coins", &s.level, &coins) == 2) {
      s.coins = static_cast<float>(coins);
      last = s;
    }
  }
  return last;
}

/// Waits until the log has grown past `offset` (the run has booted and logged), or `limit` passed.
void WaitForLogPast(const fs::path& log, size_t offset, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    std::error_code ec;
    if (fs::exists(log, ec) && static_cast<size_t>(fs::file_size(log, ec)) > offset && !ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

/// True when `level` is `from` or what one advance can make of it.
bool SameOrNext(int from, int level, int tableSize) {
  if (level == from) return true;
  if (from + 1 < tableSize) return level == from + 1;
  return level >= kReplayFirstLevel && level < tableSize;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    eng = std::make_unique<engine::Engine>();
    dir = fs::temp_directory_path() / ("brindle-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    eng.reset();
  }

  struct ChainResult {
    std::vector<std::string> problems;
    int killsWithFile = 0;
    int advancesSeen = 0;
  };

  /// One chain of kills in its own data directory, each run going on from the last.
  ChainResult Chain(int chain, int tableSize) {
    ChainResult result;
    const fs::path data = dir / ("chain-" + std::to_string(chain));
    const fs::path save = data / "GameData.txt";
    const fs::path log = data / "brindle.log";
    std::mt19937 rng(1000u + static_cast<unsigned>(chain));
    for (int k = 0; k < kKillsPerChain; ++k) {
      std::string problem;
      std::optional<Saved> before;
      if (fs::exists(save)) before = ReadSave(save, problem);
      std::error_code ec;
      const size_t logOffset = fs::exists(log) ? static_cast<size_t>(fs::file_size(log, ec)) : 0;

      // Every third run has a bot that leaves the jokers alone: nothing is
      // bought, so the coins never drop. (The monkey plays in memory and never
      // writes the save, so the kills land on the bot's runs.)
      const bool buys = k % 3 != 0;
      const std::string seed = std::to_string(chain * 100 + k);
      std::vector<std::string> args{"--headless", "--bot",    "--data-dir", data.string(), "--seed",
                                    seed,         "--levels", "1000",       "--seconds",   "100000"};
      if (!buys) args.push_back("--bot-without-jokers");
      // Early kills land in the boot and warm-up, later ones among saves and advances.
      const int delayMs = k % 4 == 0 ? std::uniform_int_distribution<int>(0, 120)(rng)
                                     : std::uniform_int_distribution<int>(100, 1500)(rng);
      const pid_t pid = testsupport::StartBrindle(args, data.parent_path() / ("out-" + std::to_string(chain)));
      if (pid <= 0) {
        result.problems.push_back("cannot start the game");
        return result;
      }
      // Later kills count from the run's first log line, not from the start, so a
      // loaded machine's slower boot does not turn them all into boot kills.
      if (k % 4 != 0) WaitForLogPast(log, logOffset, std::chrono::seconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);

      const std::string where = "chain " + std::to_string(chain) + " run " + std::to_string(k) + " (seed " + seed +
                                ", killed after " + std::to_string(delayMs) + " ms): ";
      if (!fs::exists(save)) {
        if (before) result.problems.push_back(where + "the save file vanished");
        continue;  // killed before the first write
      }
      ++result.killsWithFile;
      const auto after = ReadSave(save, problem);
      if (!after) {
        result.problems.push_back(where + problem);
        return result;
      }
      const auto advance = LastAdvance(log, logOffset);
      // Only an advance past the table's end lowers the level (play goes on from level 6).
      // A bot run plays a level in a few milliseconds, so a kill can land between an
      // advance's save and its log line: a lower level without the line is still a
      // wrap when it lies where a wrap leads; below that it is a lost record.
      if (before && after->level < before->level && !advance && after->level < kReplayFirstLevel) {
        result.problems.push_back(where + "level " + std::to_string(after->level) + " is older than the " +
                                  std::to_string(before->level) + " the run started from");
      }
      if (before && !buys && after->coins < before->coins) {
        result.problems.push_back(where + "coins dropped from " + std::to_string(before->coins) + " to " +
                                  std::to_string(after->coins) + " although nothing can be bought");
      }
      if (advance) {
        ++result.advancesSeen;
        if (!SameOrNext(advance->level, after->level, tableSize)) {
          result.problems.push_back(where + "the file holds level " + std::to_string(after->level) +
                                    " after the advance to level " + std::to_string(advance->level));
        }
        if (!buys && after->coins < advance->coins) {
          result.problems.push_back(where + "the file holds " + std::to_string(after->coins) +
                                    " coins, fewer than the " + std::to_string(advance->coins) + " of the advance");
        }
      }
    }
    return result;
  }

  std::unique_ptr<engine::Engine> eng;
  fs::path dir;
};

TEST_F(CrashSafetyTest, TwoHundredKillsLeaveACompleteCurrentSaveFile) {
  const int tableSize = TableSize();
  ASSERT_GT(tableSize, kReplayFirstLevel);
  std::vector<ChainResult> results(kChains);
  std::vector<std::thread> chains;
  for (int c = 0; c < kChains; ++c) {
    chains.emplace_back([&, c] { results[static_cast<size_t>(c)] = Chain(c, tableSize); });
  }
  for (auto& t : chains) t.join();

  int withFile = 0;
  int advances = 0;
  for (const ChainResult& r : results) {
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    withFile += r.killsWithFile;
    advances += r.advancesSeen;
  }
  // Most kills come after the first save; some runs must have got past a level advance.
  EXPECT_GT(withFile, kChains * kKillsPerChain / 2);
  EXPECT_GT(advances, 0);
  std::printf("crash safety: %d of %d kills found a save file, %d after a logged level advance\n", withFile,
              kChains * kKillsPerChain, advances);
}

}  // namespace
}  // namespace brindle

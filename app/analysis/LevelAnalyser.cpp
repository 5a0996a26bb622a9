/*
 * Plays a range of levels with seeds 1 to N and reports how winnable the deals are, as a table and
 * on request as JSON. RunLevelAnalyser forks a process for each deal, because the game's managers,
 * random generator and data are shared process-wide. AnalyseDeal boots a headless game there,
 * searches the deal, lets the bot play it and forks again when the jokers would first press. The
 * runs send lines through one pipe; the parent joins them by level and seed, and SummariseLevel
 * turns them into rows.
 */
#include "app/analysis/LevelAnalyser.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "app/program/AppOptions.h"
#include "app/players/Bot.h"
#include "app/players/BotJokers.h"
#include "app/program/GameApp.h"
#include "app/observers/LevelWatch.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/Data/Assets.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/LevelManager.h"
#include "game/SO/LevelDataSO.h"
#include "game/Slot/Slot.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// AnalyseDeal turns the level cap into frames with a matching 60, so the two have to change
// together.
constexpr double kFrameSeconds = 1.0 / 60.0;

// One deal's figures travel from its process to the analyser as one line (well under the
// pipe's atomic write size): "D" for the deal and its run without jokers, "J" for the run
// with jokers when it forked off.
std::string DealLine(const DealResult& r) {
  char line[512];
  // The fields and their order are a contract with the 'D' branch of readLines; a change here
  // needs the same change there. The free text goes last because it may contain spaces.
  std::snprintf(line, sizeof line, "D %d %llu %d %lld %d %d %d %.4f %d %d %d %d", r.level,
                static_cast<unsigned long long>(r.seed), static_cast<int>(r.search.answer),
                static_cast<long long>(r.search.nodes), r.search.taps, r.frontDepth, r.botWon ? 1 : 0, r.botSeconds,
                r.beltSegments, r.slots, r.rows, r.places);
  // A failed deal's reason ends the line, on one line and short enough to keep it atomic.
  std::string reason = r.failure.substr(0, 300);
  // The reader splits the stream at line ends, so one inside the reason would cut the record in
  // two.
  std::replace_if(reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return std::string(line) + (reason.empty() ? "" : " " + reason) + "\n";
}

// Read back by the 'J' branch of readLines in this same order. "J 3 7 1 52.3000 2 1" says that
// level 3 with seed 7 was won after 52.3 s with two joker uses and one purchase.
std::string JokerLine(int level, uint64_t seed, bool won, double seconds, int uses, int purchases) {
  char line[256];
  std::snprintf(line, sizeof line, "J %d %llu %d %.4f %d %d\n", level, static_cast<unsigned long long>(seed),
                won ? 1 : 0, seconds, uses, purchases);
  return line;
}

// write may take only part of the text, so the loop goes on from where it stopped. An error ends
// it silently; a deal whose line is lost this way is noticed by the parent, which counts a process
// without a report as failed.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Null entries and locked slots both count as closed.
int OpenSlots(const Brindle::GameView& view) {
  int open = 0;
  for (const Brindle::Slot* slot : view.slots) open += (slot && !slot->isLock) ? 1 : 0;
  return open;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 10, 20, 40, 50 gives 30, while 10, 20, 40 gives 20. An empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Takes the upper of the two middle values for an even count, so the answer is a depth that really
// occurred: 1, 2, 4, 7 gives 4.
int MedianInt(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounded to whole percent: 1 of 3 gives "33%". A whole of 0, as for a level whose deals all
// failed, gives "0%" instead of a division by zero.
std::string Percent(int part, int whole) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", whole > 0 ? 100.0 * part / whole : 0.0);
  return text;
}

/// Empty when `path` may be written as the JSON output file, else why not.
std::string CheckOutputPath(const std::string& path) {
  if (path.empty()) return "--json needs a file name";
  std::error_code ec;
  const fs::path p(path);
  const fs::file_status status = fs::status(p, ec);
  // A path that does not exist yet is fine and goes on to the test of its folder; only something
  // already there has to be an ordinary file.
  if (!ec && fs::exists(status)) {
    if (fs::is_directory(status)) return "--json " + path + " is a folder; name a file to write the figures to";
    if (!fs::is_regular_file(status)) {
      return "--json " + path + " is a device, pipe or socket, not a file; name an ordinary file";
    }
  }
  // A bare name such as "out.json" has no parent part, so the current folder is tested.
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec)) return "--json " + path + ": the folder " + parent.string() + " does not exist";
  return {};
}

engine::Json ToJson(const std::vector<LevelRow>& rows, const AnalyserSettings& s, double seconds) {
  engine::Json j;
  j["seeds"] = s.seeds;
  j["from"] = s.from;
  j["to"] = s.to;
  j["botPace"] = s.botPace;
  j["nodeBudget"] = s.nodeBudget;
  // Kept to two decimals, so 12.3456 is written as 12.35; the times of levels and deals below keep
  // one.
  j["seconds"] = std::round(seconds * 100.0) / 100.0;
  engine::Json levels = engine::Json::array();
  for (const LevelRow& r : rows) {
    engine::Json l;
    l["level"] = r.level;
    l["kinds"] = r.kinds;
    l["customers"] = r.customers;
    l["groups"] = r.groups;
    l["rows"] = r.rows;
    l["places"] = r.places;
    l["slots"] = r.slots;
    l["deals"] = r.deals;
    l["unwinnable"] = r.unwinnable;
    l["unknown"] = r.unknown;
    l["botWins"] = r.botWins;
    l["botJokerWins"] = r.jokerWins;
    l["medianSeconds"] = std::round(r.medianSeconds * 10.0) / 10.0;
    l["frontDepthMedian"] = r.frontDepthMedian;
    l["frontDepthMax"] = r.frontDepthMax;
    engine::Json deals = engine::Json::array();
    for (const DealResult& d : r.results) {
      engine::Json e;
      e["seed"] = d.seed;
      // Written by name, so a reader of the file does not depend on the enum's numbers.
      e["search"] = SearchAnswerName(d.search.answer);
      e["nodes"] = d.search.nodes;
      e["frontDepth"] = d.frontDepth;
      e["bot"] = {{"won", d.botWon}, {"seconds", std::round(d.botSeconds * 10.0) / 10.0}};
      e["botJokers"] = {{"won", d.jokersWon},
                        {"seconds", std::round(d.jokersSeconds * 10.0) / 10.0},
                        {"uses", d.jokerUses},
                        {"purchases", d.jokerPurchases}};
      if (!d.failure.empty()) e["failure"] = d.failure;
      deals.push_back(std::move(e));
    }
    l["deals"] = std::move(deals);
    levels.push_back(std::move(l));
  }
  j["levels"] = std::move(levels);
  return j;
}

}  // namespace

// Finds out what the level is about to deal without disturbing it: the level manager fills its
// queues, they are copied and emptied, and the random generator is put back. Call it after Boot
// and before the first Frame, so that the scene then deals the same queues itself.
bool DealLevel(LevelDeal& deal, std::string* error) {
  Brindle::LevelManager* levels = Brindle::LevelManager::Instance();
  Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance();
  Brindle::AIManager* ai = Brindle::AIManager::Instance();
  if (!levels || !belt || !ai) {
    if (error) *error = "the game scene has no level manager, belt or customer rows";
    return false;
  }
  // The queues are cleared further down, so filled ones would be lost to the running game.
  if (!levels->stickmanList.empty() || !levels->baggageList.empty() || !levels->otherBaggageList.empty()) {
    if (error) *error = "the level has already dealt its queues; deal before the scene's first frame";
    return false;
  }
  // A copy of the whole generator state, taken before CreateStickmanList can draw from it.
  const engine::Random::Generator before = engine::Random::Shared();
  levels->CreateStickmanList();
  deal.customers = levels->stickmanList;
  std::vector<Brindle::BaggageType> main = levels->baggageList;
  std::vector<Brindle::BaggageType> filler = levels->otherBaggageList;
  // The belt's spawns are the next draws of the shared generator (nothing else draws during
  // play without jokers): deal them through the belt's own choice.
  engine::Random::Generator draws = engine::Random::Shared();
  // Emptied again so that the scene's own start finds the queues as they were.
  levels->stickmanList.clear();
  levels->baggageList.clear();
  levels->otherBaggageList.clear();
  // Without this the scene would draw later numbers than the ones used here, and the search would
  // judge another deal than the one the bot plays.
  engine::Random::Shared() = before;
  for (;;) {
    const int r = draws.Range(0, 100);
    // Takes kinds out of the local copies `main` and `filler` until it answers None. The draws
    // come from a local generator too, so the one spent on the final None does not shift the live
    // game.
    const Brindle::BaggageType kind = Brindle::ConveyorBelt::TakeNextKind(levels->mainBaggageRatio, r, main, filler);
    if (kind == Brindle::BaggageType::None) break;
    deal.belt.push_back(kind);
  }
  deal.beltSegments = static_cast<int>(belt->allConveyor.size());
  deal.rows = static_cast<int>(ai->allRow.size());
  deal.places = 0;
  // The longest row counts: rows of 3, 4 and 4 places give 4. Null rows are passed over here.
  for (const auto& row : ai->allRow) {
    if (row) deal.places = std::max(deal.places, static_cast<int>(row->AIRowSlots.size()));
  }
  return true;
}

// May return in two processes. The forked run with jokers comes back with jokerRunOnly set and
// only its own figures, so the caller has to test that flag before using the result. False means
// that the boot or the deal failed, with the reason in `error`; a failure later on returns true
// with result.failure filled in.
bool AnalyseDeal(int level, uint64_t seed, const AnalyserSettings& settings, const std::string& scratch,
                 DealResult& result, std::string* error) {
  result = DealResult{};
  result.level = level;
  result.seed = seed;
  AppOptions options;
  options.headless = true;
  options.seed = seed;
  options.level = level;
  // Boot writes the level into the save file, so the run needs a folder of its own, apart from the
  // player's record.
  options.dataDir = scratch;
  GameApp app;
  if (!app.Boot(options, error)) return false;

  LevelDeal deal;
  if (!DealLevel(deal, error)) return false;
  // The first frame opens the slots this level has.
  app.Frame(kFrameSeconds);
  // The frame just run counts, so the clock starts at 1.
  int64_t frames = 1;
  deal.slots = OpenSlots(app.View().Get());
  result.beltSegments = deal.beltSegments;
  result.slots = deal.slots;
  result.rows = deal.rows;
  result.places = deal.places;
  result.frontDepth = FrontDepth(deal);
  // Both figures are worked out from `deal`, not by playing the live scene, and before the fork,
  // so the work is done once per deal.
  result.search = SearchLevel(deal, settings.nodeBudget);

  // The bot at a person's pace; the jokers look on and, the first time they would press, the
  // run with jokers goes on in a process of its own.
  Bot bot(seed, BotSettings::AtPace(settings.botPace));
  BotJokers jokers;
  bool forked = false;
  bool jokerRun = false;
  pid_t jokerProcess = -1;
  // Simulated time, not time on the clock: a cap of 600 s is 36000 frames, however fast they run.
  const int64_t cap = static_cast<int64_t>(settings.levelCapSeconds * 60.0);
  for (;;) {
    // Fetched anew on each turn, because Frame can put a new watch in place when a scene is
    // loaded.
    LevelWatch* watch = app.Watch();
    if (!watch || watch->Outcome() != LevelOutcome::Playing || frames >= cap) break;
    if (!forked && jokers.WouldPress(app.Pointer(), watch, app.View())) {
      // Set before the outcome of the fork is known, so a failed fork is recorded once and not
      // tried again on each later frame.
      forked = true;
      // fork copies unwritten stdio buffers; flushing first keeps the same text from being written
      // by both processes.
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        jokerRun = true;
        // Its own save file, so the two runs never write the same one.
        engine::Paths::SetDataDir(fs::path(scratch) / "jokers");
        engine::Log::OpenFile(engine::Paths::DataDir() / "brindle.log");
      } else if (pid > 0) {
        jokerProcess = pid;
      } else {
        // The run without jokers goes on, but the deal is marked as failed, since its joker
        // figures would be missing.
        result.failure = "no process could be started for the run with jokers";
      }
    }
    bool pressed = false;
    // Up to the fork both players share one run. From then on only the forked process lets the
    // jokers act, starting with the very press that caused the fork, while the original plays on
    // with the bot alone.
    if (!forked || jokerRun) pressed = jokers.Tick(app.Pointer(), watch, app.View());
    if (!pressed) bot.Tick(app.Pointer(), app.View());
    app.Frame(kFrameSeconds);
    ++frames;
  }
  const LevelWatch* watch = app.Watch();
  // A run stopped by the cap, or left without a watch, counts as not won.
  const bool won = watch && watch->Outcome() == LevelOutcome::Won;
  const double seconds = static_cast<double>(frames) * kFrameSeconds;
  if (jokerRun) {
    // The forked run with jokers: its figures are all it has to say.
    result.jokersWon = won;
    result.jokersSeconds = seconds;
    result.jokerUses = jokers.Uses();
    result.jokerPurchases = jokers.Purchases();
    result.jokerRunOnly = true;
    return true;
  }
  result.botWon = won;
  result.botSeconds = seconds;
  if (!forked) {
    // The jokers were never wanted: the run with them is this very run.
    result.jokersWon = won;
    result.jokersSeconds = seconds;
  }
  // The forked run writes its line before it exits, so waiting here puts the J line into the pipe
  // ahead of this deal's D line. The analyser can then take a D line as the end of both runs.
  if (jokerProcess > 0) {
    int status = 0;
    ::waitpid(jokerProcess, &status, 0);
    // A signal or a non-zero exit code spoils the whole deal, because one half of the comparison
    // is gone.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result.failure = "the run with jokers failed";
  }
  return true;
}

// Owns its copy of the results: it sorts them, drops the failed ones and moves the rest into the
// row. With no results left the level's own figures still stand and the deal counts are 0.
LevelRow SummariseLevel(int level, std::vector<DealResult> results) {
  LevelRow row;
  row.level = level;
  if (const Brindle::LevelDataSO* table = Brindle::Assets::LevelData()) {
    if (const Brindle::Level* record = table->LevelFor(level)) {
      std::set<Brindle::BaggageType> kinds;
      for (const auto& group : record->LevelStickmanProperty) {
        // Groups without customers add neither a kind nor a group. Groups of 3 and 2 customers of
        // one kind and 4 of another give 2 kinds, 3 groups and 9 customers.
        if (group.StickManCount <= 0) continue;
        kinds.insert(group.StickManType);
        row.customers += group.StickManCount;
        ++row.groups;
      }
      row.kinds = static_cast<int>(kinds.size());
    }
  }
  // Processes finish in no fixed order; sorting by seed keeps the listing the same from run to
  // run.
  std::sort(results.begin(), results.end(), [](const DealResult& a, const DealResult& b) { return a.seed < b.seed; });
  std::vector<double> won;
  std::vector<double> all;
  std::vector<int> depths;
  // A deal that did not run to its end has no figures: it stays out of the row (the analyser
  // reports it apart).
  results.erase(std::remove_if(results.begin(), results.end(), [](const DealResult& r) { return !r.failure.empty(); }),
                results.end());
  for (const DealResult& r : results) {
    ++row.deals;
    // The board's sizes are overwritten by each deal, so the row shows those of the highest seed
    // that ran to its end.
    row.rows = r.rows;
    row.places = r.places;
    row.slots = r.slots;
    // A deal the search could not settle goes into its own count and never passes for unwinnable.
    row.unwinnable += r.search.answer == SearchAnswer::Unwinnable ? 1 : 0;
    row.unknown += r.search.answer == SearchAnswer::Unknown ? 1 : 0;
    row.botWins += r.botWon ? 1 : 0;
    row.jokerWins += r.jokersWon ? 1 : 0;
    all.push_back(r.botSeconds);
    if (r.botWon) won.push_back(r.botSeconds);
    depths.push_back(r.frontDepth);
    row.frontDepthMax = std::max(row.frontDepthMax, r.frontDepth);
  }
  // Lost runs would blur the time a win takes, so they count only when nothing was won: wins at 40
  // s and 60 s beside a loss at 300 s give 50.
  row.medianSeconds = Median(won.empty() ? all : won);
  row.frontDepthMedian = MedianInt(depths);
  row.results = std::move(results);
  return row;
}

// The widths in the format string have to match the spacing of the heading. The rows column joins
// two figures, so 3 rows of 4 places read "3x4".
std::string FormatTable(const std::vector<LevelRow>& rows) {
  std::string out =
      "level  kinds  customers  groups  rows  slots  unwinnable  unknown    bot  bot+jokers  median s  front depth\n";
  char line[256];
  for (const LevelRow& r : rows) {
    std::snprintf(line, sizeof line, "%5d  %5d  %9d  %6d  %2dx%d  %5d  %10s  %7s  %5s  %10s  %8.1f  %5d / %-5d\n",
                  r.level, r.kinds, r.customers, r.groups, r.rows, r.places, r.slots,
                  Percent(r.unwinnable, r.deals).c_str(), Percent(r.unknown, r.deals).c_str(),
                  Percent(r.botWins, r.deals).c_str(), Percent(r.jokerWins, r.deals).c_str(), r.medianSeconds,
                  r.frontDepthMedian, r.frontDepthMax);
    out += line;
  }
  return out;
}

// Returns 2 when the request or the assets are unusable, 1 when the scratch folder, the pipe, a
// deal or the JSON file fails, and 0 otherwise.
int RunLevelAnalyser(const AppOptions& options) {
  AnalyserSettings s;
  if (options.analyseSeeds) s.seeds = *options.analyseSeeds;
  if (options.botPace) s.botPace = *options.botPace;
  if (options.analyseJsonPath) {
    s.jsonPath = *options.analyseJsonPath;
    // Tested before the long run, so that a bad path does not show up only when the figures are
    // ready.
    if (const std::string why = CheckOutputPath(s.jsonPath); !why.empty()) {
      std::fprintf(stderr, "brindle: %s\n", why.c_str());
      return 2;
    }
  }

  // Done before any fork so that the children inherit it, which keeps log output from mixing with
  // the progress line and the table.
  engine::Log::SetConsole(false);
  engine::Paths::SetAssetsDir(engine::Paths::AssetsDirOr(BRINDLE_ASSETS_DIR));
  std::string error;
  // This process needs the level table too: for the default range here and for SummariseLevel at
  // the end.
  if (!Brindle::Assets::Load(engine::Paths::AssetsDir(), &error)) {
    std::fprintf(stderr, "brindle: %s\n", error.c_str());
    return 2;
  }
  const int size = static_cast<int>(Brindle::Assets::LevelData()->Levels.size());
  s.from = options.analyseFrom.value_or(1);
  s.to = options.analyseTo.value_or(size);
  // Both ends belong to the range, so --from 5 --to 5 analyses one level.
  if (s.from > size || s.to > size || s.from > s.to) {
    std::fprintf(stderr,
                 "brindle: --from %d --to %d is not a range of the %d levels of the level table (use 1 to %d, from "
                 "no later than to)\n",
                 s.from, s.to, size, size);
    return 2;
  }

  // Every deal writes a save file (its boot syncs it to storage): memory is the place for them.
  std::error_code ec;
  fs::path scratchRoot = fs::temp_directory_path(ec);
  // A TMPDIR set by the user wins, as temp_directory_path follows it. Otherwise the memory-backed
  // folder is taken if it exists and can be written.
  if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
    scratchRoot = "/dev/shm";
  }
  std::string scratchTemplate = (scratchRoot / "brindle-analyse-XXXXXX").string();
  std::vector<char> scratchName(scratchTemplate.begin(), scratchTemplate.end());
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
  // closing zero.
  scratchName.push_back('\0');
  if (!::mkdtemp(scratchName.data())) {
    std::fprintf(stderr, "brindle: cannot make a scratch folder in %s for the analysis (set TMPDIR to another)\n",
                 scratchRoot.string().c_str());
    return 1;
  }
  const fs::path scratch(scratchName.data());
  int fds[2];
  if (::pipe(fds) != 0) {
    std::fprintf(stderr, "brindle: cannot open a pipe for the analysis' processes\n");
    // The scratch folder already exists at this point, so this way out has to remove it as well.
    fs::remove_all(scratch, ec);
    return 1;
  }

  struct Job {
    int level;
    uint64_t seed;
  };
  std::vector<Job> jobs;
  for (int level = s.from; level <= s.to; ++level) {
    // The seeds always run from 1, so repeating the analysis meets the same deals. Ten levels with
    // 20 seeds make 200 jobs.
    for (int seed = 1; seed <= s.seeds; ++seed) jobs.push_back({level, static_cast<uint64_t>(seed)});
  }
  // hardware_concurrency may answer 0 when it does not know; at least one worker is needed or no
  // job would ever start.
  const int workers =
      s.workers > 0 ? s.workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

  std::map<std::pair<int, uint64_t>, DealResult> results;
  // Kept apart from the D results because a J line comes in first; the two are joined by level and
  // seed once all jobs are done.
  std::map<std::pair<int, uint64_t>, DealResult> jokerRuns;
  std::map<pid_t, Job> running;
  std::vector<std::string> failures;
  size_t nextJob = 0;
  size_t finished = 0;
  // Holds what has been read but not yet closed by a line end, across calls of readLines.
  std::string pending;
  const auto start = Clock::now();
  auto lastProgress = start;
  const bool tty = ::isatty(2) != 0;
  bool progressShown = false;

  // Reads every line waiting in the pipe (waiting up to `timeoutMs` for the first).
  auto readLines = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    char buffer[8192];
    // Only the first poll waits. After one successful read the wait drops to 0, so the loop
    // empties the pipe and returns.
    for (int wait = timeoutMs; ::poll(&p, 1, wait) > 0; wait = 0) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<size_t>(n));
    }
    size_t end;
    // Takes whole lines only; an unfinished tail stays in `pending` for the next call.
    while ((end = pending.find('\n')) != std::string::npos) {
      std::istringstream line(pending.substr(0, end));
      pending.erase(0, end + 1);
      char tag = 0;
      line >> tag;
      DealResult r;
      if (tag == 'D') {
        int answer = 0;
        long long nodes = 0;
        int botWon = 0;
        // Reads in the order DealLine writes. The closing std::ws swallows the blank before the
        // reason, so a deal without one gets an empty `failure`.
        line >> r.level >> r.seed >> answer >> nodes >> r.search.taps >> r.frontDepth >> botWon >> r.botSeconds >>
            r.beltSegments >> r.slots >> r.rows >> r.places >> std::ws;
        std::getline(line, r.failure);
        r.search.answer = static_cast<SearchAnswer>(answer);
        r.search.nodes = nodes;
        r.botWon = botWon != 0;
        results[{r.level, r.seed}] = r;
      } else if (tag == 'J') {
        int won = 0;
        line >> r.level >> r.seed >> won >> r.jokersSeconds >> r.jokerUses >> r.jokerPurchases;
        r.jokersWon = won != 0;
        jokerRuns[{r.level, r.seed}] = r;
      }
    }
  };

  while (finished < jobs.size()) {
    // Tops the workers up to the limit; with fewer jobs left than free places it stops at the last
    // job.
    while (running.size() < static_cast<size_t>(workers) && nextJob < jobs.size()) {
      const Job job = jobs[nextJob++];
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        // A folder for each deal, such as "level3-seed7", because the deals run side by side and
        // each writes a save file.
        const fs::path dir = scratch / ("level" + std::to_string(job.level) + "-seed" + std::to_string(job.seed));
        DealResult r;
        std::string why;
        const bool ok = AnalyseDeal(job.level, job.seed, s, dir.string(), r, &why);
        // The process forked inside AnalyseDeal arrives here as well, with its inherited copy of
        // the pipe. It sends its J line and ends, leaving the D line to the process it came from.
        if (r.jokerRunOnly) {
          WriteAll(fds[1], JokerLine(job.level, job.seed, r.jokersWon, r.jokersSeconds, r.jokerUses, r.jokerPurchases));
          ::_exit(0);
        }
        if (!ok) r.failure = why.empty() ? "failed" : why;
        // Sent for a failed deal too, as this is how the reason reaches the parent.
        WriteAll(fds[1], DealLine(r));
        ::_exit(ok && r.failure.empty() ? 0 : 1);
      }
      if (pid < 0) {
        // A job that never started still has to count as finished, or the outer loop would wait
        // for it for ever.
        failures.push_back("level " + std::to_string(job.level) + " seed " + std::to_string(job.seed) +
                           ": no process could be started");
        ++finished;
        continue;
      }
      running[pid] = job;
    }
    // Sets the pace of the loop, waking early when a line comes in. Regular emptying also keeps
    // the children from blocking on a full pipe.
    readLines(50);
    for (;;) {
      int status = 0;
      // Collects each child that has ended without waiting for the others: 0 means the rest are
      // still running, -1 that there are none.
      const pid_t done = ::waitpid(-1, &status, WNOHANG);
      if (done <= 0) break;
      auto it = running.find(done);
      if (it == running.end()) continue;
      // Its line is in the pipe before it exits: read what is there before judging it.
      readLines(0);
      const Job job = it->second;
      running.erase(it);
      ++finished;
      auto result = results.find({job.level, job.seed});
      const bool reported = result != results.end();
      // A deal fails in three ways: a signal, a non-zero exit code, or a clean exit without a D
      // line.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !reported) {
        std::string why = WIFSIGNALED(status) ? "its process ended on signal " + std::to_string(WTERMSIG(status))
                                              : "its process failed";
        // The deal's own reason says more; a reported deal without one is marked failed, which keeps it
        // out of its level's figures.
        if (reported && !WIFSIGNALED(status) && !result->second.failure.empty()) why = result->second.failure;
        if (reported && result->second.failure.empty()) result->second.failure = why;
        failures.push_back("level " + std::to_string(job.level) + " seed " + std::to_string(job.seed) + ": " + why);
      }
    }
    const auto now = Clock::now();
    // Short analyses stay quiet for their first two seconds. A terminal gets one line rewritten
    // four times a second; a log or pipe gets a new line every five seconds.
    if (now - start > std::chrono::seconds(2) && now - lastProgress > std::chrono::milliseconds(tty ? 250 : 5000)) {
      lastProgress = now;
      progressShown = true;
      std::fprintf(stderr, "%sanalysing levels %d-%d: %zu of %zu deals, %.1f s%s", tty ? "\r" : "", s.from, s.to,
                   finished, jobs.size(), std::chrono::duration<double>(now - start).count(), tty ? "" : "\n");
      std::fflush(stderr);
    }
  }
  ::close(fds[0]);
  ::close(fds[1]);
  // Reached when each deal's process has been collected or could not start, so none of them still
  // uses its folder.
  fs::remove_all(scratch, ec);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The rewritten progress line has no line end of its own; this keeps the table off it.
  if (progressShown && tty) std::fprintf(stderr, "\n");

  std::vector<LevelRow> rows;
  for (int level = s.from; level <= s.to; ++level) {
    std::vector<DealResult> deals;
    for (int seed = 1; seed <= s.seeds; ++seed) {
      auto it = results.find({level, static_cast<uint64_t>(seed)});
      // Nothing came back for this deal; it is already named in `failures`.
      if (it == results.end()) continue;
      DealResult r = it->second;
      // The J figures are laid over the D result, so each deal carries both runs.
      if (auto j = jokerRuns.find({level, static_cast<uint64_t>(seed)}); j != jokerRuns.end()) {
        r.jokersWon = j->second.jokersWon;
        r.jokersSeconds = j->second.jokersSeconds;
        r.jokerUses = j->second.jokerUses;
        r.jokerPurchases = j->second.jokerPurchases;
      } else {
        // A run in which the jokers were never wanted is its own run with jokers.
        r.jokersWon = r.botWon;
        r.jokersSeconds = r.botSeconds;
      }
      deals.push_back(std::move(r));
    }
    rows.push_back(SummariseLevel(level, std::move(deals)));
  }

  std::fputs(FormatTable(rows).c_str(), stdout);
  std::printf("%zu deals (%d levels x %d seeds) in %.1f s on %d processes at a time; bot pace %.2f s\n",
              jobs.size(), s.to - s.from + 1, s.seeds, seconds, workers, s.botPace);
  std::fflush(stdout);
  int code = 0;
  if (!s.jsonPath.empty()) {
    std::string writeError;
    // The table is already on stdout, so a failed write costs only the file and the exit code.
    if (!engine::WriteFileAtomic(s.jsonPath, ToJson(rows, s, seconds).dump(1) + "\n", false, &writeError)) {
      std::fprintf(stderr, "brindle: cannot write %s: %s\n", s.jsonPath.c_str(), writeError.c_str());
      code = 1;
    }
  }
  // Listed after the table and on stderr, so that redirected figures stay free of them.
  for (const std::string& f : failures) std::fprintf(stderr, "brindle: analysis of %s\n", f.c_str());
  // One failed deal is enough for exit code 1, even though the table and the JSON file were
  // written from the others.
  return failures.empty() ? code : 1;
}

}  // namespace brindle

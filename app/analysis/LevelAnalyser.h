#pragma once
// LevelAnalyser: the designers' measure of the level table (brindle --analyse-levels).
// For every level from..to and every seed 1..seeds it deals the level as the game does
// (the game's own queue building and belt draws, in a booted game scene), asks
// LevelSearch whether any order of taps wins it without jokers, and plays the bot on it
// twice at a person's pace (botPace seconds between taps): without jokers, and with the
// jokers a fresh save holds. It prints one row per level (shape, share of unwinnable
// deals, bot win rates, median length of the won runs, how deep in the belt order the
// first front customers' items lie) and, with jsonPath, writes every figure there.
//
// Every deal runs in a process of its own (forked from this one), so each game has its
// own engine and game state and the cores run deals side by side; the run with jokers
// forks off the run without them at the first frame at which the jokers would be pressed
// (until then the two are the same game), and is that run when they never are. A scratch
// folder in memory (/dev/shm, unless TMPDIR names another place) or else in the temporary
// folder holds the deals' save files and is removed at
// the end; the player's save is never touched. Long runs show a progress line on stderr.
// Bad settings (a range outside the table, a JSON path that is a folder, a device or a
// pipe) get one message and exit code 2, before anything runs; a deal whose process fails
// is reported and makes the exit code 1.
#include <cstdint>
#include <string>
#include <vector>

#include "app/analysis/LevelSearch.h"

namespace brindle {

struct AppOptions;

struct AnalyserSettings {
  int seeds = 40;
  int from = 1;
  int to = 0;  // 0 = the table's last level
  std::string jsonPath;
  double botPace = 1.2;
  /// States the search may visit per deal before it answers "unknown".
  int64_t nodeBudget = 6000000;
  /// Deals played at once; 0 = one per core.
  int workers = 0;
  /// Game seconds after which a bot run counts as not won.
  double levelCapSeconds = 15.0 * 60.0;
};

/// What one deal showed.
struct DealResult {
  int level = 0;
  uint64_t seed = 0;
  SearchResult search;
  int frontDepth = 0;
  bool botWon = false;
  double botSeconds = 0.0;  // real seconds from the level's start to its end (or the cap)
  bool jokersWon = false;
  double jokersSeconds = 0.0;
  int jokerUses = 0;
  int jokerPurchases = 0;
  int beltSegments = 0;
  int slots = 0;
  int rows = 0;
  int places = 0;
  std::string failure;  // empty when the deal ran
  /// Set in the process that played the run with jokers only: its jokers figures are all it has.
  bool jokerRunOnly = false;
};

/// One level's row of the table.
struct LevelRow {
  int level = 0;
  int kinds = 0;
  int customers = 0;
  int groups = 0;
  int rows = 0;
  int places = 0;
  int slots = 0;
  int deals = 0;
  int unwinnable = 0;
  int unknown = 0;
  int botWins = 0;
  int jokerWins = 0;
  double medianSeconds = 0.0;  // of the bot's won runs without jokers (all its runs if none was won)
  int frontDepthMedian = 0;
  int frontDepthMax = 0;
  std::vector<DealResult> results;  // by seed
};

/// The live game scene's deal, read before its first frame: the customer queue and the belt's
/// whole order (through the game's own queue building and belt choice), belt, rows and places
/// (the open slots are known only after the first frame). The shared generator is put back
/// afterwards, so the scene's own start then builds the same queues. False with `error` when
/// the scene lacks a manager.
bool DealLevel(LevelDeal& deal, std::string* error);

/// Deals and plays one level in this process, which it uses up (a booted game stays in it).
/// `scratch` is a folder for the deal's save file. False with `error` when the game cannot boot.
bool AnalyseDeal(int level, uint64_t seed, const AnalyserSettings& settings, const std::string& scratch,
                 DealResult& result, std::string* error);

/// Sums a level's deals into its row (kinds, customers and groups come from the loaded level table);
/// deals that failed are left out.
LevelRow SummariseLevel(int level, std::vector<DealResult> results);

/// The printed table (header and one line per row).
std::string FormatTable(const std::vector<LevelRow>& rows);

/// --analyse-levels: runs the analysis; the process exit code.
int RunLevelAnalyser(const AppOptions& options);

}  // namespace brindle

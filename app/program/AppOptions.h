#pragma once
// AppOptions: every command-line flag of the brindle executable, default-filled
// (a default means "not given"). ParseAppOptions fills it from argv with CLI11;
// `brindle --help` lists the flags. A bad flag or value yields one clear
// message and exit code 2; --help yields the help text and exit code 0.
#include <cstdint>
#include <optional>
#include <string>

namespace brindle {

struct AppOptions {
  bool headless = false;
  std::string dataDir;              // --data-dir: empty = the platform's data directory
  std::optional<uint64_t> seed;     // --seed: empty = from the clock
  std::optional<double> seconds;    // --seconds: simulated real seconds (× 60 frames)
  std::optional<int> level;         // --level: start at this level number
  std::optional<int> levels;        // --levels: play this many levels (bot)
  bool bot = false;                 // --bot: a scripted player taps for you
  bool botJokers = true;            // --bot-without-jokers clears it: the bot never uses or buys jokers
  std::string recordPath;           // --record: write the input script here
  std::string replayPath;           // --replay: play an input script
  std::string dumpStatePath;        // --dump-state: write the final state here
  std::string screenshotPath;       // --screenshot: save a PNG of the last frame
  std::optional<int> frames;        // --frames: stop after this many frames
  std::optional<int> benchFrames;   // --bench-frames: time this many frames and report
  std::optional<int> benchFloor;    // --bench-floor: be the bench's quad program for this many frames
  bool checkInvariants = false;     // --check-invariants: verify game invariants every frame
  std::optional<int> monkeyFrames;  // --monkey: random play for this many frames (checks invariants)
  bool watchAds = false;            // --watch-ads: the offline adverts finish
  bool noAds = false;               // --no-ads: no advert is available
  std::optional<double> adSeconds;  // --ad-seconds: length of an offline advert
  std::string login;                // --login success|cancel|fail (offline platform)
  std::optional<int> complianceCode;  // --compliance-code: offline compliance answer
  std::string lang;                 // --lang zh|en: empty = the settings file, else the system's locale
  bool resetData = false;           // --reset-data: reset the saved record and exit
  bool fullSource = false;          // --full-source: grant 10000 coins and exit
  // Window front end.
  int windowWidth = 0;              // --window WxH: the window's size (0: fit the display)
  int windowHeight = 0;
  bool gallery = false;             // --gallery: show every model instead of the game
  // The level analyser and the bot's pace.
  bool analyseLevels = false;                  // --analyse-levels: measure the level table and exit
  std::optional<int> analyseSeeds;             // --seeds: deals per level (seeds 1..N)
  std::optional<int> analyseFrom;              // --from: first level analysed
  std::optional<int> analyseTo;                // --to: last level analysed
  std::optional<std::string> analyseJsonPath;  // --json: write the analysis here
  std::optional<double> botPace;               // --bot-pace: seconds between the bot's taps
};

/// Reads "WxH" (for example "720x1280") into `width` and `height`, each
/// kMinWindowSide..kMaxWindowSide. False with a message in `error` otherwise.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;
bool ParseWindowSize(const std::string& text, int& width, int& height, std::string* error);

/// Result of parsing: run on, or exit with `exitCode` after printing `message`.
struct ParseResult {
  bool exit = false;
  int exitCode = 0;
  std::string message;  // help text (exit 0) or one error line (exit 2)
};

ParseResult ParseAppOptions(int argc, const char* const* argv, AppOptions& options);

}  // namespace brindle

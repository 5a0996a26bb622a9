/*
 * Turns the command line into AppOptions, or into a message with an exit code. Validators check
 * single values while CLI11 parses straight into the caller's options; afterwards ParseAppOptions
 * checks the combinations of flags that no single validator can see. Help ends with code 0 and a
 * refused line with 2, both handed back in the ParseResult, and nothing is printed here. On a
 * refusal the options may already be partly filled, so a caller has to look at the result before
 * using them.
 */
#include "app/program/AppOptions.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"

namespace brindle {
namespace {

// CLI11 validators keep numbers in range; this one also refuses NaN and infinity.
const CLI::Validator kFiniteNonNegative(
    [](std::string& text) -> std::string {
      // stod throws both on text that holds no number and on one outside the range of a double;
      // either way the user gets the same message.
      try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // stod stops at the first character it cannot use, so `used` exposes trailing text: "5s"
        // gives 1 against a size of 2.
        if (used != text.size() || !std::isfinite(v) || v < 0.0) return "must be a number of 0 or more";
      } catch (...) {
        return "must be a number of 0 or more";
      }
      return {};
    },
    "NUMBER>=0", "FINITE_NON_NEGATIVE");

// CLI11 wraps "-4" into a huge unsigned number and clamps 2^64 to 2^64 - 1;
// a seed must be written as digits and fit in 64 bits.
const CLI::Validator kDigits(
    [](std::string& text) -> std::string {
      uint64_t value = 0;
      const char* end = text.data() + text.size();
      // Overflow shows only in `ec`: 18446744073709551616 is all digits, yet one above the 64-bit
      // maximum, so the digit test alone would let it through.
      const auto res = std::from_chars(text.data(), end, value);
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || res.ptr != end ||
          res.ec != std::errc()) {
        return "must be a whole number from 0 to 18446744073709551615";
      }
      return {};
    },
    "", "DIGITS");

// Longer runs would overflow the frame count (× 60); eleven days of play is plenty.
constexpr double kMaxSeconds = 1000000.0;

// A level number: 1 or more. Its top is the level table's size, which only the
// loaded assets know, so the boot checks that and the help names it.
const CLI::Validator kLevelNumber(
    [](std::string& text) -> std::string {
      // The order matters: stoi throws on text without digits and on values too large for int.
      // After the earlier tests the largest text it can meet is 999999999, which fits.
      if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(text) < 1) {
        return "must be a level number, 1 or more";
      }
      return {};
    },
    "", "LEVEL_NUMBER");

// The --level line of the help, with the size of the shipped level table when it can be read.
std::string LevelHelp() {
  const std::string start = "Start at level N (saved as the current level); N is 1 to ";
  const std::filesystem::path assets = engine::Paths::AssetsDirOr(BRINDLE_ASSETS_DIR);
  // A file that cannot be read or parsed, or has no filled "Levels" list, does not spoil the help:
  // it falls through to the last return, which names no number.
  if (auto text = engine::ReadFile(assets / "data" / "LevelDataSO.json", 16u << 20)) {
    if (auto json = engine::ParseJson(*text); json && json->is_object() && json->contains("Levels") &&
                                              (*json)["Levels"].is_array() && !(*json)["Levels"].empty()) {
      return start + std::to_string((*json)["Levels"].size()) + ", the size of the level table";
    }
  }
  return start + "the size of the level table";
}

const CLI::Validator kLanguageCode(
    [](std::string& text) -> std::string {
      // An exact match, so "EN" and "en-US" are refused.
      if (text == "zh" || text == "en") return {};
      return "must be zh (simplified Chinese) or en (English), not \"" + text + "\"";
    },
    "", "LANGUAGE");

}  // namespace

// Reads a size such as 720x1280, with a small or capital x. The --window validator uses it for the
// check alone, and ParseAppOptions calls it again for the values.
bool ParseWindowSize(const std::string& text, int& width, int& height, std::string* error) {
  auto fail = [&] {
    if (error) {
      *error = "must be WIDTHxHEIGHT in pixels, each " + std::to_string(kMinWindowSide) + " to " +
               std::to_string(kMaxWindowSide) + ", for example 720x1280";
    }
    return false;
  };
  const size_t x = text.find_first_of("xX");
  // Five characters at most on each side keep stoi below within the range of int, and neither side
  // may be empty. For "720x1280" the x is at 3 and four characters follow it.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5) return fail();
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  // Digits only, which refuses signs and spaces and also a second x: "7x8x9" splits into "7" and
  // "8x9", and the latter fails here.
  if (w.find_first_not_of("0123456789") != std::string::npos || h.find_first_not_of("0123456789") != std::string::npos) {
    return fail();
  }
  const int wv = std::stoi(w), hv = std::stoi(h);
  if (wv < kMinWindowSide || wv > kMaxWindowSide || hv < kMinWindowSide || hv > kMaxWindowSide) return fail();
  // Written after the last check, so a refused text leaves the caller's sizes as they were.
  width = wv;
  height = hv;
  return true;
}

ParseResult ParseAppOptions(int argc, const char* const* argv, AppOptions& o) {
  CLI::App app{"Brindle: tap the food off the belt, match three, serve the customers.", "brindle"};
  app.set_help_flag("-h,--help", "Print this help and exit");

  app.add_flag("--headless", o.headless, "Run without a window, at fixed 1/60 s steps, as fast as possible");
  // Kept because its count tells whether the flag was given at all, which the string alone cannot
  // show when the path is empty.
  CLI::Option* dataDirOption =
      app.add_option("--data-dir", o.dataDir, "Directory of the save file (default: the platform's data directory)")
          ->type_name("DIR");
  app.add_option("--seed", o.seed, "Seed of the random generator (default: from the clock)")
      ->type_name("N")
      ->check(kDigits);
  // At the upper limit, 1000000 seconds times 60 make 60 million frames, which still fits an int.
  app.add_option("--seconds", o.seconds, "Stop after S seconds of simulated time (S x 60 frames)")
      ->check(kFiniteNonNegative)
      ->check(CLI::Range(0.0, kMaxSeconds));
  // Kept so that the help branch can replace this description. The level table's file is read only
  // there, and an ordinary start does not pay for it.
  CLI::Option* level = app.add_option("--level", o.level, "Start at level N (saved as the current level)")
                           ->type_name("N")
                           ->check(kLevelNumber);
  // That --bot is present is tested after parsing, so the two flags may come in either order.
  app.add_option("--levels", o.levels, "With --bot: play N levels in a row through the panels' buttons, then stop")->check(CLI::Range(1, 1000000));
  app.add_flag("--bot", o.bot, "Let the built-in player play");
  // The flag says "without" while botJokers says "with", so it lands in a local and is turned
  // round after the parse.
  bool noJokers = false;
  app.add_flag("--bot-without-jokers", noJokers, "The built-in player never uses or buys jokers");
  app.add_option("--record", o.recordPath, "Record the input script to FILE")->type_name("FILE");
  app.add_option("--replay", o.replayPath, "Replay the input script FILE")->type_name("FILE");
  app.add_option("--dump-state", o.dumpStatePath, "Write the final game state to FILE as JSON")->type_name("FILE");
  app.add_option("--screenshot", o.screenshotPath, "Save a PNG of the last frame to FILE")->type_name("FILE");
  app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, 1000000000));
  app.add_option("--bench-frames", o.benchFrames, "Time N frames and print the figures")
      ->check(CLI::Range(1, 1000000000));
  // The bench's own helper: the same binary drawing one textured quad, for the floor's start and memory.
  app.add_option("--bench-floor", o.benchFloor, "Draw one textured quad for N frames and print the start and memory")
      ->check(CLI::Range(1, 1000000000))
      ->group("");
  app.add_flag("--check-invariants", o.checkInvariants, "Check the game's invariants every frame");
  app.add_option("--monkey", o.monkeyFrames, "Tap, slide and press buttons at random for FRAMES frames, checking the invariants")->check(CLI::Range(0, 1000000000));
  app.add_flag("--watch-ads", o.watchAds, "Offline adverts play to the end");
  app.add_flag("--no-ads", o.noAds, "Offline: no advert is available");
  app.add_option("--ad-seconds", o.adSeconds, "Length of an offline advert in seconds")->check(kFiniteNonNegative);
  // The words are compared exactly, so "Success" is refused.
  app.add_option("--login", o.login, "Offline login outcome; answers the sign-in at once, in the window too")->check(CLI::IsMember({"success", "cancel", "fail"}));
  app.add_option("--lang", o.lang, "Language of the interface (default: the settings, else the system's locale)")
      ->check(kLanguageCode)
      ->type_name("zh|en");
  app.add_option("--compliance-code", o.complianceCode, "Offline age-compliance result code")->type_name("N");
  app.add_flag("--reset-data", o.resetData, "Reset the saved game record, save it and exit");
  app.add_flag("--full-source", o.fullSource, "Give the saved record 10000 coins, save it and exit");
  app.add_flag("--analyse-levels", o.analyseLevels,
               "Deal every level of the table for seeds 1..N, search whether it can be won, play the bot on it "
               "with and without jokers, print one row per level and exit");
  app.add_option("--seeds", o.analyseSeeds, "With --analyse-levels: seeds per level (default 40)")
      ->check(CLI::Range(1, 100000));
  app.add_option("--from", o.analyseFrom, "With --analyse-levels: first level (default 1)")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--to", o.analyseTo, "With --analyse-levels: last level (default the table's last)")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--json", o.analyseJsonPath, "With --analyse-levels: also write every figure to FILE as JSON")
      ->type_name("FILE");
  app.add_option("--bot-pace", o.botPace,
                 "Seconds between the bot's taps (--bot; --analyse-levels, where it defaults to 1.2)")
      ->check(kFiniteNonNegative);
  // Window front end.
  std::string windowSize;
  app.add_option("--window", windowSize,
                 "Open the window at this size, e.g. 720x1280 (default: the largest 9:16 size that fits the "
                 "screen; a replay keeps its recorded size)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // These sizes are thrown away: the validator only passes on the reason, and the text
            // is parsed again once the whole line has been accepted.
            int w = 0, h = 0;
            std::string why;
            return ParseWindowSize(text, w, h, &why) ? std::string() : why;
          },
          "WxH", "WINDOW_SIZE"));
  app.add_flag("--gallery", o.gallery, "Show every model side by side in a window (for artists), instead of the game");

  ParseResult result;
  // CLI11 reports both help and bad input by throwing. CallForHelp is itself a kind of ParseError,
  // so its handler has to stand first; otherwise --help would end with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    level->description(LevelHelp());
    result.exit = true;
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exit = true;
    result.exitCode = 2;
    std::string what = e.what();
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    // Trailing line ends are gone by now and inner ones become spaces, so the user gets a single
    // line: "a\nb\n" comes out as "a b".
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    result.message = "brindle: " + what + " (run brindle --help for the flags)";
    return result;
  }
  o.botJokers = !noJokers;
  // Values the flags' own checks let through but that would do something other than asked.
  if (dataDirOption->count() > 0 && o.dataDir.empty()) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --data-dir needs a folder, not an empty path (leave the flag out for the default "
                     "folder; run brindle --help for the flags)";
    return result;
  }
  // Refused at the start, so that a headless run does not go on to its end with no frame to save.
  if (!o.screenshotPath.empty() && o.headless) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --screenshot needs the window, and --headless draws nothing "
                     "(leave out --headless; without a display the window draws offscreen)";
    return result;
  }
  // The validator has already accepted this text, so the return value can be ignored and no error
  // string is needed.
  if (!windowSize.empty()) ParseWindowSize(windowSize, o.windowWidth, o.windowHeight, nullptr);
  // From here on the rules form one chain and the first match wins, so a line that breaks several
  // of them gets one message. A new rule's place decides which message that is.
  if (o.watchAds && o.noAds) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --watch-ads and --no-ads cannot be used together (run brindle --help for the flags)";
  } else if (o.resetData && o.fullSource) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --reset-data and --full-source cannot be used together (run brindle --help for the flags)";
  } else if (o.bot && !o.replayPath.empty()) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --bot and --replay cannot be used together: a replay plays the recorded taps "
                     "(run brindle --help for the flags)";
  } else if (o.levels && (!o.bot || o.monkeyFrames)) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --levels needs --bot (and no --monkey): the bot plays the levels "
                     "(run brindle --help for the flags)";
  } else if (!o.analyseLevels && (o.analyseSeeds || o.analyseFrom || o.analyseTo || o.analyseJsonPath)) {
    // Without this rule, a line that forgot --analyse-levels would be accepted and its four
    // settings passed on without a word.
    result.exit = true;
    result.exitCode = 2;
    result.message =
        "brindle: --seeds, --from, --to and --json belong to --analyse-levels (run brindle --help for the flags)";
  } else if (o.analyseLevels && (o.bot || o.level || o.levels || o.seed || o.monkeyFrames ||
                                 !o.replayPath.empty() || !o.recordPath.empty() || o.resetData || o.fullSource)) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --analyse-levels plays its own deals: leave out --bot, --level, --levels, --seed, "
                     "--monkey, --replay, --record and the data commands (use --from, --to and --seeds) "
                     "(run brindle --help for the flags)";
  } else if (o.botPace && (!(o.bot || o.analyseLevels) || *o.botPace > 60.0)) {
    // The first test asks whether a pace was given, not whether it is above 0, so 0 passes with
    // --bot. The upper limit is tested here because the flag's own check has none: 60 passes and
    // 60.5 does not.
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --bot-pace needs --bot or --analyse-levels and at most 60 seconds "
                     "(run brindle --help for the flags)";
  } else if (o.gallery && o.headless) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --gallery needs the window; it cannot be used with --headless "
                     "(run brindle --help for the flags)";
  } else if (!o.replayPath.empty() && !o.recordPath.empty() && o.replayPath == o.recordPath) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --record and --replay name the same file (run brindle --help for the flags)";
  }
  // When no rule matched, the result goes back just as ParseResult sets itself up.
  return result;
}

}  // namespace brindle

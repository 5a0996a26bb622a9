/*
 * Turns the command line into an AppOptions record and tells the caller whether to go on. Each
 * flag is bound to a field of `o` or to a local, CLI11 checks single values as it parses, and the
 * tests after the parse refuse flags that contradict each other. Nothing is printed and the
 * process is not ended here: the result carries the wish to exit, the code (0 for help, 2 for a
 * refused command line) and the message.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>

namespace brindle {
namespace {

// CLI11 validators keep numbers in range; this one also refuses NaN and infinity.
const CLI::Validator kFiniteNonNegative(
    [](std::string& text) -> std::string {
      try {
        size_t used = 0;
        // std::stod stops at the first character it cannot use, so `used` has to reach the end of
        // the text: "5s" gives 1 of 2 and is refused. It also reads the words "nan" and "inf"
        // without complaint, hence the isfinite test.
        const double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v) || v < 0.0) return "must be a number of 0 or more";
      } catch (...) {
        // std::stod throws when no number starts the text or when it lies beyond a double
        // ("1e999"). CLI11 expects a validator to answer with text, so the exception must end
        // here.
        return "must be a number of 0 or more";
      }
      // An empty answer is CLI11's sign that the value passed.
      return {};
    },
    "NUMBER>=0", "FINITE_NON_NEGATIVE");

// CLI11 wraps "-4" into a huge unsigned number; a seed must be written as digits.
const CLI::Validator kDigits(
    [](std::string& text) -> std::string {
      // Works on the text before it is converted. Twenty digits are the length of the largest
      // 64-bit value, 18446744073709551615; signs, spaces and decimal points are refused too.
      if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        return "must be a whole number of 0 or more";
      }
      return {};
    },
    "", "DIGITS");

}  // namespace

// An option left out keeps the value its field of `o` came in with, except botJokers, which is set
// after each successful parse.
ParseResult ParseAppOptions(int argc, const char* const* argv, AppOptions& o) {
  CLI::App app{"Brindle: tap the food off the belt, match three, serve the customers.", "brindle"};
  app.set_help_flag("-h,--help", "Print this help and exit");

  app.add_flag("--headless", o.headless, "Run without a window, at fixed 1/60 s steps, as fast as possible");
  app.add_option("--data-dir", o.dataDir, "Directory of the save file (default: the platform's data directory)")->type_name("DIR");
  app.add_option("--seed", o.seed, "Seed of the random generator (default: from the clock)")
      ->type_name("N")
      ->check(kDigits);
  app.add_option("--seconds", o.seconds, "Stop after S seconds of simulated time (S x 60 frames)")
      ->check(kFiniteNonNegative);
  app.add_option("--level", o.level, "Start at level N (saved as the current level)")->check(CLI::Range(1, 1000000));
  app.add_option("--levels", o.levels, "With --bot: play N levels in a row through the panels' buttons, then stop")->check(CLI::Range(1, 1000000));
  app.add_flag("--bot", o.bot, "Let the built-in player play");
  // The flag is negative and the field positive, so it lands in this local first and is turned
  // round once the parse has succeeded.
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
  app.add_option("--login", o.login, "Offline login outcome")->check(CLI::IsMember({"success", "cancel", "fail"}));
  app.add_option("--compliance-code", o.complianceCode, "Offline age-compliance result code")->type_name("N");
  app.add_flag("--reset-data", o.resetData, "Reset the saved game record, save it and exit");
  app.add_flag("--full-source", o.fullSource, "Give the saved record 10000 coins, save it and exit");

  ParseResult result;
  try {
    // CallForHelp derives from ParseError, so its handler has to stand first; the other way round
    // --help would end with code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.exit = true;
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exit = true;
    result.exitCode = 2;
    // Trailing line ends and spaces go first, then inner line ends become spaces, so the message
    // stays on one line: "a\nb\n" becomes "a b".
    std::string what = e.what();
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    result.message = "brindle: " + what + " (run brindle --help for the flags)";
    return result;
  }
  o.botJokers = !noJokers;
  // The conflicts are tested in a chain, so only the first one found is reported. By now `o`
  // already holds the parsed values.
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
    // What counts is that --monkey was given, not its number: --monkey 0 clashes with --levels as
    // well.
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --levels needs --bot (and no --monkey): the bot plays the levels "
                     "(run brindle --help for the flags)";
  } else if (!o.replayPath.empty() && !o.recordPath.empty() && o.replayPath == o.recordPath) {
    result.exit = true;
    result.exitCode = 2;
    result.message = "brindle: --record and --replay name the same file (run brindle --help for the flags)";
  }
  return result;
}

}  // namespace brindle

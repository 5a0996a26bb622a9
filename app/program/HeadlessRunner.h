#pragma once
// HeadlessRunner: runs a booted GameApp without a window, stepping fixed
// frames of 1/60 s as fast as the machine allows, for --seconds S (S × 60
// frames), --frames N or --bench-frames N (timed, figures printed), for the
// frames of a --replay script, or until SIGINT/SIGTERM when no limit is given.
// The run also stops at the end of the frame in which the level is won (OnWin)
// or lost (OnLose), except in a replay, which plays every recorded frame (so a
// recording of several levels replays them all); with --bot and no limit it stops at the latest after
// kBotLevelCapSeconds of the level's game time. It then prints one line per
// level on stdout ("level N: won after T s, C served, K taps"; "lost" or
// "playing" likewise), makes the final durable save, writes the --record
// script and the --dump-state snapshot. With --levels N the level sequence
// presses the panels' buttons and prints each level's line (with the coins
// after the reward) as the next scene loads; the run ends after N lines, when
// the sequence gives up, or at a frame limit. With --monkey the run goes on through
// won and lost levels for FRAMES frames. With --check-invariants (or --monkey)
// the first frame that breaks a game invariant stops the run; the broken rules
// and the command line that repeats the run go to stderr. Run returns the
// process exit code (0; 1 when a file cannot be written or an invariant broke).
#include <cstdint>
#include <string>

namespace brindle {

class GameApp;

class HeadlessRunner {
 public:
  explicit HeadlessRunner(GameApp& app) : app_(app) {}
  int Run();
  /// Frames run by the last Run.
  int64_t FramesRun() const { return framesRun_; }
  /// The line printed for the live level ("level 1: won after 52.3 s, 3 served, 9 taps").
  std::string LevelLine() const;

  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr double kBotLevelCapSeconds = 30.0 * 60.0;

 private:
  bool WriteState() const;
  /// Prints the broken invariants (if any) and how to repeat the run; true if there were some.
  bool ReportBrokenInvariants() const;

  GameApp& app_;
  int64_t framesRun_ = 0;
};

}  // namespace brindle

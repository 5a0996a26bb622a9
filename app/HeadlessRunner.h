#pragma once
// HeadlessRunner: runs a booted GameApp without a window, stepping fixed
// frames of 1/60 s as fast as the machine allows, for --seconds S (S × 60
// frames), --frames N or --bench-frames N (timed, figures printed), for the
// frames of a --replay script, or until SIGINT/SIGTERM when no limit is given.
// The run also stops at the end of the frame in which the level is won (OnWin)
// or lost (OnLose); with --bot and no limit it stops at the latest after
// kBotLevelCapSeconds of the level's game time. It then prints one line per
// level on stdout ("level N: won after T s, C served, K taps"; "lost" or
// "playing" likewise), makes the final durable save, writes the --record
// script and the --dump-state snapshot. Run returns the process exit code
// (0, or 1 when a file cannot be written).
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

  GameApp& app_;
  int64_t framesRun_ = 0;
};

}  // namespace brindle

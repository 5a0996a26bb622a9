#pragma once
// HeadlessRunner: runs a booted GameApp without a window, stepping fixed
// frames of 1/60 s as fast as the machine allows, for --seconds S (S × 60
// frames), --frames N or --bench-frames N (timed, figures printed), or until
// SIGINT/SIGTERM when no limit is given. Then it makes the final durable save
// and, with --dump-state FILE, writes the end state as one JSON document.
// Run returns the process exit code (0, or 1 when the state file cannot be written).
#include <cstdint>

namespace brindle {

class GameApp;

class HeadlessRunner {
 public:
  explicit HeadlessRunner(GameApp& app) : app_(app) {}
  int Run();
  /// Frames run by the last Run.
  int64_t FramesRun() const { return framesRun_; }

  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  bool WriteState() const;

  GameApp& app_;
  int64_t framesRun_ = 0;
};

}  // namespace brindle

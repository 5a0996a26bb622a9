#pragma once
// Time: the engine's clocks, read through static accessors while an Engine exists.
//
// Game time is real time multiplied by the time scale (0 stops it). Each frame's
// real delta is clamped to MaximumDeltaTime (1/3 s) before scaling, as a long
// stall must not teleport everything. Inside a fixed step DeltaTime() reads the
// fixed step (0.02 s of game time).
namespace engine {

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static float TimeScale();
  /// Negative values are treated as 0.
  static void SetTimeScale(float scale);
  /// Seconds of game time since the engine started.
  static double GameTime();
  /// Seconds of real (unscaled) time since the engine started.
  static double RealTime();
  static long long FrameCount();
  static bool InFixedStep();

  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
};

/// The clock a timed operation follows.
enum class Clock { Game, Real };

}  // namespace engine

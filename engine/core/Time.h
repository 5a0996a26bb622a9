#pragma once
// Time: the engine's clocks, read through static accessors while an Engine exists.
//
// Game time is real time multiplied by the time scale (0 stops it). Each frame's
// real delta is clamped to MaximumDeltaTime (1/3 s) before scaling, as a long
// stall must not teleport everything. Inside a fixed step DeltaTime() reads the
// fixed step (0.02 s of game time).
//
// Pauses compose: each source that must stop play (an advert, the window losing
// focus, a hidden browser tab, the debug pause) holds a pause under its own
// name, and game time runs again only when no holder is left. While any pause
// is held TimeScale() reads 0; SetTimeScale still sets the scale that play
// resumes at, so a source never has to remember and put back a scale that
// another source changed meanwhile.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  /// The scale game time runs at this frame: 0 while a pause is held.
  static float TimeScale();
  /// Sets the scale play runs (or resumes) at. Negative values are treated as 0.
  static void SetTimeScale(float scale);
  /// The scale play resumes at once every pause is released.
  static float ResumeTimeScale();

  /// `holder` holds a pause; holding it again changes nothing. An empty name is ignored.
  static void HoldPause(std::string_view holder);
  /// `holder` lets go of its pause; a name that holds none is ignored.
  static void ReleasePause(std::string_view holder);
  /// Holds or releases `holder`'s pause.
  static void SetPauseHeld(std::string_view holder, bool held);
  static bool IsPauseHeld(std::string_view holder);
  /// True while any source holds a pause.
  static bool IsPaused();
  /// The names of the sources holding a pause, in the order they took it.
  static const std::vector<std::string>& PauseHolders();
  /// Seconds of game time since the engine started.
  static double GameTime();
  /// Seconds of real (unscaled) time since the engine started.
  static double RealTime();
  static long long FrameCount();
  static bool InFixedStep();

  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
};

/// The names of the pause sources the game knows; any other name works too.
namespace pause_source {
inline constexpr std::string_view kAdvert = "advert";
inline constexpr std::string_view kWindowFocus = "window focus";
inline constexpr std::string_view kWindowMinimised = "window minimised";
inline constexpr std::string_view kTabHidden = "tab hidden";
inline constexpr std::string_view kDebug = "debug";
}  // namespace pause_source

/// The clock a timed operation follows.
enum class Clock { Game, Real };

}  // namespace engine

#pragma once
// WindowRunner: the game in a window. RunWindow opens the SDL2 window with
// its OpenGL ES 3.0 context, the audio device and the renderers, then runs
// the frame loop until the player quits: events -> app.Frame(dt) -> draw the
// active scene and its UI -> swap. It returns the process exit code.
//
// SIGINT and SIGTERM end the loop like Esc. A new notice from the source
// (the save cannot be written, was restored) shows as a band at the top for a
// few seconds.
// Keys: Esc quits (the game saves first, through app.Shutdown()), F11 toggles
// fullscreen, M mutes (kept in the data directory's settings file), P holds
// or lifts the debug pause, F1 shows the debug command list, whose entries the
// number keys run. Losing focus, being minimised and a hidden browser tab each
// hold a pause of their own (engine::Time's pause holders), so they compose
// with an advert's pause and with each other: play resumes once none of them
// holds one. Over the game's UI the FeedbackOverlay draws the served bar, the
// freeze countdown, the mute and gear buttons, the settings panel, the pause
// screen and the advert spinner; it takes the pointer first, and the sounds the
// frame source's `observe` asks for are played through engine audio (the
// effects' volume and mute) beside the background tune (the music volume).
// With `screenshotPath` the run renders `frames` frames (60 if not given) at a
// fixed 1/60 s and writes a PNG; with `benchFrames` it times that many frames
// and prints the figures. Both work without a display (SDL's offscreen driver).
// With `fixedStep` (a --record or --replay run) every frame steps 1/60 s as the
// headless runner does, and the window keeps its size (no resizing, no F11),
// so a recording made in the window replays headless to the same state. The window's mouse and touch go through the game's
// PointerChannel (Post), so --record captures them. The loop also ends when
// the source says it is finished (--levels N: after the N-th level's line).
// Without a display otherwise, it prints one line suggesting --headless and
// returns 1. A failure to write the picture returns 1 with a message.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/render/Window.h"
#include "app/render/FeedbackOverlay.h"
#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace brindle {

class GameApp;

struct WindowOptions {
  int width = 0, height = 0;  // 0: fit the display (see Window)
  std::string screenshotPath;
  int frames = 0;       // stop after this many frames (0: run until quit)
  int benchFrames = 0;  // time this many frames and print the figures
  bool fullscreen = false;
  bool fixedStep = false;  // step 1/60 s per frame whatever the clock says
};

/// The game in a window; the loop keeps `app` alive for as long as it runs.
int RunWindow(std::shared_ptr<GameApp> app, const WindowOptions& opts);

/// A window that only shows `message` for `seconds` (or until a key or close),
/// for a game that cannot run (another copy holds its data folder). Writes nothing.
void ShowNotice(const std::string& message, double seconds);

/// The model gallery in a window, with an engine of its own.
int RunGallery(const WindowOptions& opts);

namespace render {

/// A message to the player in lines of about `columns` columns, broken between
/// words or between Chinese characters (two columns each); its own line breaks stay.
std::string WrapNotice(const std::string& message, size_t columns);

/// What the window loop drives: a game, or the gallery.
struct FrameSource {
  std::function<void(double realSeconds)> frame;
  std::function<engine::Engine&()> engine;
  /// Where the window's pointer events go (engine::Input directly when empty).
  std::function<void(const engine::PointerEvent&)> pointer;
  /// True when the run is over by itself (checked after each frame).
  std::function<bool()> finished;
  /// Ends the run (final save, files); false when something could not be written (exit code 1).
  std::function<bool()> shutdown;
  std::vector<std::pair<std::string, std::function<void()>>> debugCommands;
  /// The latest message for the player, with a number that changes with each new one (shown once, a few seconds).
  std::function<std::pair<unsigned, std::string>()> notice;
  /// Whether the game is being played by the bot (the bench reports it).
  bool botPlaying = false;
  /// What the functions above need alive while the loop runs (held, never read).
  std::shared_ptr<void> keepAlive;
  /// After each frame: what the feedback overlay shows and the sounds the
  /// frame asks for ("button", "coin", "serve"...). Empty: no feedback.
  std::function<void(double realSeconds, OverlayState& state, std::vector<std::string>& cues)> observe;
};

/// Runs the window with a copy of `source`: in a browser the loop goes on after
/// this call has returned to the browser, so nothing may point into the caller.
int RunWindowLoop(const FrameSource& source, const WindowOptions& opts);

/// What the window loop does with each window event, apart from drawing:
/// pointer events go to the source, focus and minimise hold and release their
/// own pauses, keys run their commands. Kept apart from SDL so tests can feed
/// it the events a window would send.
class WindowControls {
 public:
  struct Hooks {
    std::function<void()> toggleFullscreen;  // F11 (not called when fullscreen is off limits)
    std::function<void()> toggleMute;        // M
  };
  /// `pausesOnFocus` false (pictures, benchmarks): focus and minimise change nothing.
  WindowControls(FrameSource& source, Hooks hooks, bool pausesOnFocus, bool allowFullscreen);
  /// Lets go of every pause these controls hold.
  ~WindowControls();
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  void Handle(const WindowEvent& event);
  void Handle(const std::vector<WindowEvent>& events);
  /// Lets go of every pause these controls hold (the loop ends).
  void ReleasePauses();

  bool QuitAsked() const { return quit_; }
  /// True while a pause of the window's own (focus, minimised, hidden tab, debug) is held.
  bool WindowPaused() const;
  bool DebugShown() const { return showDebug_; }

 private:
  void SetHeld(std::string_view holder, bool held);

  FrameSource& source_;
  Hooks hooks_;
  bool pausesOnFocus_;
  bool allowFullscreen_;
  bool quit_ = false;
  bool showDebug_ = false;
};

/// The booted game as a frame source: pointer events are posted to its
/// PointerChannel, --levels N finishes the run, and the shutdown writes the
/// open level's line, saves, and writes the --record script.
FrameSource GameFrameSource(GameApp& app);

}  // namespace render
}  // namespace brindle

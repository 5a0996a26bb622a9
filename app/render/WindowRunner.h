#pragma once
// WindowRunner: the game in a window. RunWindow opens the SDL2 window with
// its OpenGL ES 3.0 context, the audio device and the renderers, then runs
// the frame loop until the player quits: events -> app.Frame(dt) -> draw the
// active scene and its UI -> swap. It returns the process exit code.
//
// Keys: Esc quits (the game saves first, through app.Shutdown()), F11 toggles
// fullscreen, M mutes (kept in the data directory's settings file), F1 shows
// the debug command list, whose entries the number keys run. Over the game's
// UI the FeedbackOverlay draws the served bar, the freeze countdown, the mute
// and gear buttons, the settings panel, the pause screen and the advert
// spinner; it takes the pointer first, and the sounds the frame source's
// `observe` asks for are played through engine audio (the effects' volume
// and mute) beside the background tune (the music volume). The game pauses
// (time scale 0, restored after) while the window is minimised or unfocused.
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
#include <string>
#include <utility>
#include <vector>

#include "app/render/FeedbackOverlay.h"
#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace brindle {

class GameApp;

struct WindowOptions {
  int width = 720, height = 1280;
  std::string screenshotPath;
  int frames = 0;       // stop after this many frames (0: run until quit)
  int benchFrames = 0;  // time this many frames and print the figures
  bool fullscreen = false;
  bool fixedStep = false;  // step 1/60 s per frame whatever the clock says
};

int RunWindow(GameApp& app, const WindowOptions& opts);

/// The model gallery in a window, with an engine of its own.
int RunGallery(const WindowOptions& opts);

namespace render {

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
  /// Whether the game is being played by the bot (the bench reports it).
  bool botPlaying = false;
  /// After each frame: what the feedback overlay shows and the sounds the
  /// frame asks for ("button", "coin", "serve"...). Empty: no feedback.
  std::function<void(double realSeconds, OverlayState& state, std::vector<std::string>& cues)> observe;
};

int RunWindowLoop(FrameSource& source, const WindowOptions& opts);

/// The booted game as a frame source: pointer events are posted to its
/// PointerChannel, --levels N finishes the run, and the shutdown writes the
/// open level's line, saves, and writes the --record script.
FrameSource GameFrameSource(GameApp& app);

}  // namespace render
}  // namespace brindle

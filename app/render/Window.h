#pragma once
// Window: the SDL2 window with its OpenGL ES 3.0 context, and the bridge from
// SDL's events to the engine's pointer input.
//
// Open creates a (by default resizable) high-DPI aware window and an ES 3.0
// context with vsync. Without a size it opens at the largest 9:16 portrait
// size that fits the display's usable area (the desktop less its panels, and
// less the title bar once the window manager reports it), centred there; on
// the offscreen driver, which has no real display, at 720 × 1280. SDL quietly falls back to its
// offscreen driver when there is no display; Open refuses that unless
// `allowOffscreen` (pictures and benchmarks) or the user asked for it with
// SDL_VIDEODRIVER, so a player without a display gets one clear message.
// PollEvents keeps Input::SetScreenSize current and returns SDL's events as
// WindowEvents; mouse and first-touch events come back as Pointer events in
// drawable pixels with the origin at the bottom-left (SDL's are top-left).
// ToggleFullscreen asks the window manager for desktop fullscreen; with none
// (a bare X server) it makes the window borderless over the whole display and
// puts it back on the second toggle, so the drawing always has the window's size.
// The window feeds no input itself: the caller routes pointer events (the game
// through its PointerChannel, so a recording sees them).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

struct SDL_Window;

namespace brindle::render {

struct WindowSettings {
  int width = 0;   // 0 (either side): fit the display, see FitPortrait
  int height = 0;
  bool fullscreen = false;
  bool vsync = true;
  bool allowOffscreen = false;
  bool resizable = true;
  std::string title = "Brindle";
};

// Hidden / Shown: a browser tab hidden or shown again (the desktop sends them with minimise and restore).
enum class WindowEventKind { Quit, Key, FocusLost, FocusGained, Minimised, Restored, Hidden, Shown, Pointer };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Quit;
  int key = 0;                    // SDL keycode for Key
  engine::PointerEvent pointer;  // for Pointer
};

/// A point in window coordinates (SDL's, origin top-left) in engine input pixels.
engine::Vec2 WindowToInputPixels(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawableSize);
/// A touch point (0..1 of the window, origin top-left) in engine input pixels.
engine::Vec2 TouchToInputPixels(engine::Vec2 normalized, engine::Vec2 drawableSize);

/// A size on screen, in the window system's units.
struct WindowSize {
  int width = 0, height = 0;
};
/// The largest `aspectWidth`:`aspectHeight` size that fits `area` (at least 1 × 1).
WindowSize FitPortrait(WindowSize area, int aspectWidth = 9, int aspectHeight = 16);
/// The size a window opens at when none is asked for and there is no display to fit.
inline constexpr WindowSize kDefaultWindowSize{720, 1280};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Open(const WindowSettings& settings, std::string* error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  /// True when SDL runs on its offscreen driver (no display).
  bool IsOffscreen() const { return offscreen_; }

  std::vector<WindowEvent> PollEvents();
  void Swap();
  void ToggleFullscreen();
  void SetVsync(bool on);

  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }

 private:
  void RefreshSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* pendingFrame_ = nullptr;  // fence of the frame still being drawn offscreen
  bool offscreen_ = false;
  bool fullscreen_ = false;
  bool manualFullscreen_ = false;  // fullscreen made by hand (no window manager)
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } restore_;                      // the window's place before that
  bool ownsVideo_ = false;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  long long activeFinger_ = -1;  // the touch that drives the pointer, -1 for none
  bool touchActive_ = false;
};

}  // namespace brindle::render

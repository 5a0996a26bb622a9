#pragma once
// Window: the SDL2 window with its OpenGL ES 3.0 context, and the bridge from
// SDL's events to the engine's pointer input.
//
// Open creates a (by default resizable) high-DPI aware window (portrait 720 × 1280 by
// default) and an ES 3.0 context with vsync. SDL quietly falls back to its
// offscreen driver when there is no display; Open refuses that unless
// `allowOffscreen` (pictures and benchmarks) or the user asked for it with
// SDL_VIDEODRIVER, so a player without a display gets one clear message.
// PollEvents keeps Input::SetScreenSize current and returns SDL's events as
// WindowEvents; mouse and first-touch events come back as Pointer events in
// drawable pixels with the origin at the bottom-left (SDL's are top-left).
// The window feeds no input itself: the caller routes pointer events (the game
// through its PointerChannel, so a recording sees them).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

struct SDL_Window;

namespace brindle::render {

struct WindowSettings {
  int width = 720;
  int height = 1280;
  bool fullscreen = false;
  bool vsync = true;
  bool allowOffscreen = false;
  bool resizable = true;
  std::string title = "Brindle";
};

enum class WindowEventKind { Quit, Key, FocusLost, FocusGained, Minimised, Restored, Pointer };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Quit;
  int key = 0;                    // SDL keycode for Key
  engine::PointerEvent pointer;  // for Pointer
};

/// A point in window coordinates (SDL's, origin top-left) in engine input pixels.
engine::Vec2 WindowToInputPixels(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawableSize);
/// A touch point (0..1 of the window, origin top-left) in engine input pixels.
engine::Vec2 TouchToInputPixels(engine::Vec2 normalized, engine::Vec2 drawableSize);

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
  bool ownsVideo_ = false;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  long long activeFinger_ = -1;  // the touch that drives the pointer, -1 for none
  bool touchActive_ = false;
};

}  // namespace brindle::render

/*
 * Opens an SDL window with an OpenGL ES context, keeps its drawable size current and turns SDL's
 * event queue into the engine's window events. Open settles the video driver, then size and place,
 * then the window and its context; a failure on the way goes through Close, which undoes whatever
 * was already set up. PollEvents refreshes the sizes before it converts positions, since SDL's
 * window units can differ from drawable pixels. Swap ends a frame and, offscreen, also holds
 * drawing back to one frame in flight.
 */
#include "app/render/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include "app/platform/Platform.h"
#include "app/render/WindowManagerCheck.h"
#include "engine/input/Input.h"

namespace brindle::render {

// Scales by drawable over window size, then flips y. With a 360 × 640 window on a 720 × 1280
// drawable, (90, 160) becomes (180, 1280 - 320 = 960). A window without area gives (0, 0) instead
// of dividing by zero.
engine::Vec2 WindowToInputPixels(engine::Vec2 p, engine::Vec2 windowSize, engine::Vec2 drawableSize) {
  if (windowSize.x <= 0.0f || windowSize.y <= 0.0f) return engine::Vec2(0.0f);
  engine::Vec2 scale = drawableSize / windowSize;
  return {p.x * scale.x, drawableSize.y - p.y * scale.y};
}

// Touches come as fractions of the window, so the window size plays no part: (0.25, 0.25) on 720 ×
// 1280 gives (180, 960).
engine::Vec2 TouchToInputPixels(engine::Vec2 n, engine::Vec2 drawableSize) {
  return {n.x * drawableSize.x, (1.0f - n.y) * drawableSize.y};
}

// Takes the full height first and falls back to the full width when that is too wide. For 9:16,
// 1920 × 1080 gives 607 × 1080, while 600 × 1200 would need a width of 675 and so gives 600 ×
// 1066. Divisions round down, hence the final raise to 1. An aspect with a side of zero or less
// counts as 1:1.
WindowSize FitPortrait(WindowSize area, int aspectWidth, int aspectHeight) {
  if (aspectWidth <= 0 || aspectHeight <= 0) aspectWidth = aspectHeight = 1;
  const long long w = std::max(area.width, 1), h = std::max(area.height, 1);
  // Height-bound unless the area is narrower than the aspect.
  long long fitW = h * aspectWidth / aspectHeight, fitH = h;
  if (fitW > w) {
    fitW = w;
    fitH = w * aspectHeight / aspectWidth;
  }
  return {static_cast<int>(std::max(fitW, 1LL)), static_cast<int>(std::max(fitH, 1LL))};
}

namespace {

WindowEvent Event(WindowEventKind kind, int key = 0) {
  WindowEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowSettings& settings, std::string* error) {
  // Every failure leaves through here, so a half-opened window never stays behind: Close copes
  // with whichever parts exist.
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    Close();
    return false;
  };
#if defined(__linux__) && !defined(__ANDROID__)
  // No display server to talk to: say so at once rather than let SDL probe
  // each one (and their libraries print their own complaints). Pictures and
  // benchmarks go straight to the offscreen driver.
  const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
  if (noDisplay && !settings.allowOffscreen) {
    return fail("no display found; run with --headless to play without a window");
  }
  // SDL picks its driver while the video subsystem starts, so the hint has to be set before that.
  if (noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
  // Video that was already running belongs to someone else; ownsVideo_ stays false then and Close
  // leaves the subsystem up.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      return fail(std::string("no display (") + SDL_GetError() + "); run with --headless to play without a window");
    }
    ownsVideo_ = true;
  }
  // Ask which driver SDL really took: it may have ended up offscreen without the hint above. Only
  // a caller that allows it, or an explicit SDL_VIDEODRIVER=offscreen, may go on with that.
  const char* driver = SDL_GetCurrentVideoDriver();
  offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (offscreen_ && !settings.allowOffscreen && !(asked && std::strcmp(asked, "offscreen") == 0)) {
    return fail("no display found; run with --headless to play without a window");
  }
  // Touch drives the pointer itself; SDL's mouse copies of touches would double every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The attributes are read when the window and context are created, so they must be set before
  // both; the reset drops values left by an earlier window.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // One missing side is enough to ignore the other: 500 × 0 is fitted to the display, not opened
  // 500 wide.
  const bool fit = settings.width <= 0 || settings.height <= 0;
  int w = fit ? kDefaultWindowSize.width : settings.width;
  int h = fit ? kDefaultWindowSize.height : settings.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect usable{};
  const bool haveUsable = !offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (fit && haveUsable) {
    const WindowSize size = FitPortrait({usable.w, usable.h});
    w = size.width;
    h = size.height;
  }
  // Centre in the usable area rather than the whole display. A size too large for it keeps SDL's
  // own centring.
  if (haveUsable && w <= usable.w && h <= usable.h) {
    x = usable.x + (usable.w - w) / 2;
    y = usable.y + (usable.h - h) / 2;
  }
  window_ = SDL_CreateWindow(settings.title.c_str(), x, y, w, h, flags);
  if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
  // The title bar is known only once the window is up; fit again below it.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (fit && haveUsable && !settings.fullscreen && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
      top + bottom > 0) {
    // With 1050 usable rows and a 30 pixel title bar the first fit gave 590 × 1050; this one gives
    // 573 × 1020. SDL positions the window's content, not its frame, so `top` is added to keep the
    // title bar inside the usable area.
    const WindowSize size = FitPortrait({usable.w - left - right, usable.h - top - bottom});
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, usable.x + (usable.w - size.width) / 2,
                          usable.y + top + (usable.h - top - bottom - size.height) / 2);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail(std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // The swap interval belongs to the current context, so this must follow MakeCurrent.
  SetVsync(settings.vsync);
  fullscreen_ = settings.fullscreen;
  // Fills in the sizes now, so callers can read them before the first PollEvents.
  RefreshSize();
  return true;
}

// Tears down in reverse order of creation: the fence needs the context, the context its window,
// the window the video subsystem. Each handle is cleared as it goes, so a second call, such as the
// destructor's after an explicit Close, finds nothing to do.
void Window::Close() {
  if (pendingFrame_ && context_) glDeleteSync(static_cast<GLsync>(pendingFrame_));
  pendingFrame_ = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  ownsVideo_ = false;
}

// An interval of -1 is adaptive: a late frame is shown at once instead of waiting for the next
// refresh. If that is refused, 1 is tried; off is 0.
void Window::SetVsync(bool on) {
  // Where the display paces frames (a browser's animation frame) there is no swap interval to set.
  if (platform::PacedByDisplay()) return;
  // Adaptive vsync first where the driver has it; a refusal just means no vsync.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Reads both sizes, as a high-DPI window has more drawable pixels than window units. While the
// drawable has no area, the engine's input keeps the last usable screen size.
void Window::RefreshSize() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  if (drawableWidth_ > 0 && drawableHeight_ > 0) {
    engine::Input::SetScreenSize({static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_)});
  }
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  // Fullscreen made by hand must also be undone by hand, even if a window manager has started
  // since; manualFullscreen_ steers the second toggle to the last branch.
  if (HasWindowManager(window_) && !manualFullscreen_) {
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (fullscreen_) {
    // No window manager to ask: a borderless window over the whole display, the old place kept.
    SDL_GetWindowPosition(window_, &restore_.x, &restore_.y);
    SDL_GetWindowSize(window_, &restore_.w, &restore_.h);
    SDL_Rect display{};
    // SDL reports an unknown display as a negative index; the first display stands in for it. If
    // its bounds cannot be read, the flag goes back and the window is left as it was.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) {
      fullscreen_ = false;
      return;
    }
    manualFullscreen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    manualFullscreen_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, restore_.w, restore_.h);
    SDL_SetWindowPosition(window_, restore_.x, restore_.y);
  }
  RefreshSize();
}

void Window::Swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // An offscreen surface has nothing to swap, so the driver never waits for
  // a frame to finish and queued frames (and their memory) would pile up.
  // Wait for the previous frame instead: one frame in flight, so the next
  // frame's game step overlaps this one's rasterising.
  if (offscreen_) {
    // The new fence marks the end of the frame just submitted, but the wait is for the one before
    // it. The first frame has no predecessor and does not wait. The wait gives up after one second
    // (10^9 ns).
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (pendingFrame_) {
      glClientWaitSync(static_cast<GLsync>(pendingFrame_), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
      glDeleteSync(static_cast<GLsync>(pendingFrame_));
    }
    pendingFrame_ = done;
  }
}

// Drains SDL's queue in order. The sizes are read once up front, so all positions of one call are
// converted with the same scale.
std::vector<WindowEvent> Window::PollEvents() {
  std::vector<WindowEvent> out;
  RefreshSize();
  const engine::Vec2 windowSize(static_cast<float>(windowWidth_), static_cast<float>(windowHeight_));
  const engine::Vec2 drawable(static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_));
  auto pointer = [&out](engine::PointerAction action, engine::Vec2 at) {
    WindowEvent event = Event(WindowEventKind::Pointer);
    event.pointer = {action, at};
    out.push_back(event);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.push_back(Event(WindowEventKind::Quit)); break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped: a held key would otherwise flip a toggle back and forth.
        if (!e.key.repeat) out.push_back(Event(WindowEventKind::Key, static_cast<int>(e.key.keysym.sym)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Copies of touches are refused here as well as by the hint in Open; buttons other than
        // the left one are not pointer input.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        {
          engine::Vec2 p = WindowToInputPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                               windowSize, drawable);
          pointer(e.type == SDL_MOUSEBUTTONDOWN ? engine::PointerAction::Down : engine::PointerAction::Up, p);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer(engine::PointerAction::Move,
                WindowToInputPixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, windowSize,
                                    drawable));
        break;
      case SDL_FINGERDOWN:
        // Only the first finger is the pointer; later fingers are ignored until it lifts.
        if (touchActive_) break;
        touchActive_ = true;
        activeFinger_ = static_cast<long long>(e.tfinger.fingerId);
        pointer(engine::PointerAction::Down, TouchToInputPixels({e.tfinger.x, e.tfinger.y}, drawable));
        break;
      case SDL_FINGERMOTION:
        // SDL gives each touch an id; moves of a second finger must not drag the pointer.
        // touchActive_ is tested too because activeFinger_ keeps its old id after the finger
        // lifts.
        if (touchActive_ && static_cast<long long>(e.tfinger.fingerId) == activeFinger_) {
          pointer(engine::PointerAction::Move, TouchToInputPixels({e.tfinger.x, e.tfinger.y}, drawable));
        }
        break;
      case SDL_FINGERUP:
        if (touchActive_ && static_cast<long long>(e.tfinger.fingerId) == activeFinger_) {
          pointer(engine::PointerAction::Up, TouchToInputPixels({e.tfinger.x, e.tfinger.y}, drawable));
          // Frees the pointer for the next finger that goes down; fingers still resting on the
          // screen do not take over.
          touchActive_ = false;
        }
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(Event(WindowEventKind::FocusLost)); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(Event(WindowEventKind::FocusGained)); break;
          case SDL_WINDOWEVENT_MINIMIZED: out.push_back(Event(WindowEventKind::Minimised)); break;
          case SDL_WINDOWEVENT_RESTORED: out.push_back(Event(WindowEventKind::Restored)); break;
          case SDL_WINDOWEVENT_HIDDEN: out.push_back(Event(WindowEventKind::Hidden)); break;
          case SDL_WINDOWEVENT_SHOWN: out.push_back(Event(WindowEventKind::Shown)); break;
          default: break;
        }
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace brindle::render

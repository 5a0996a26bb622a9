#pragma once
// WindowManagerCheck: whether a window manager runs for this window's display.
// Fullscreen on X11 is a request to the window manager; with none (a bare X
// server, a kiosk, Xvfb) SDL reports the desktop's size while the window keeps
// its own, so Window makes its fullscreen by hand there. Kept apart because
// the X11 headers' macros must not leak into the rest of the renderer.
struct SDL_Window;

namespace brindle::render {

/// False only when the window is on X11 and the display has no EWMH window
/// manager; true on every other system, where the platform does fullscreen.
bool HasWindowManager(SDL_Window* window);

}  // namespace brindle::render

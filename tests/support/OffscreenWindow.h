#pragma once
// OffscreenWindow: opens a window of `width` × `height` on SDL's offscreen
// driver (no display needed, no vsync) for the tests that draw and read back
// pixels. False with `error` when it cannot.
#include <cstdlib>
#include <string>

#include "app/render/Window.h"

namespace testsupport {

inline bool OpenOffscreenWindow(brindle::render::Window& window, int width, int height, std::string* error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  brindle::render::WindowSettings ws;
  ws.width = width;
  ws.height = height;
  ws.vsync = false;
  ws.allowOffscreen = true;
  return window.Open(ws, error);
}

}  // namespace testsupport

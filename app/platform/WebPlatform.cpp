#include "app/platform/Platform.h"

#include <memory>
#include <utility>

#include <emscripten.h>

namespace brindle::platform {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

// The running loop; the browser calls into it until the game ends.
std::unique_ptr<Loop> g_loop;

// Tells the page a frame is done (and how long it took, in ms): it writes the
// data folder through to IndexedDB when something in it changed.
EM_JS(void, AfterFrame, (double frameMs), { if (Module.brindleAfterFrame) Module.brindleAfterFrame(frameMs); });

// Tells the page the game ended, with its exit code.
EM_JS(void, TellEnded, (int code), { if (Module.brindleEnded) Module.brindleEnded(code); });

EM_JS(void, BrowserLanguage, (char* buffer, int size), {
  var lang = (typeof navigator !== "undefined" && navigator.language) ? navigator.language : "";
  stringToUTF8(lang, buffer, size);
});

void OnAnimationFrame() {
  if (!g_loop) return;
  const double start = emscripten_get_now();
  if (g_loop->frame()) {
    AfterFrame(emscripten_get_now() - start);
    return;
  }
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> loop = std::move(g_loop);
  const int code = loop->finish ? loop->finish() : 0;
  // The page writes the data folder through one last time and says the game ended.
  TellEnded(code);
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  g_loop = std::make_unique<Loop>(Loop{std::move(frame), std::move(finish)});
  // 0 frames per second: the browser's animation frame paces the loop. The call
  // does not return (simulate_infinite_loop), which keeps the runtime alive.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
  return 0;
}

bool EscapeQuits() { return false; }

bool PacedByDisplay() { return true; }

std::string UserLocale() {
  char buffer[64] = {};
  BrowserLanguage(buffer, static_cast<int>(sizeof(buffer)));
  return buffer;
}

const char* Name() { return "web"; }

}  // namespace brindle::platform

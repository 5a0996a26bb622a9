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

void OnAnimationFrame() {
  if (!g_loop) return;
  if (g_loop->frame()) {
    AfterFrame();
    return;
  }
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> loop = std::move(g_loop);
  const int code = loop->finish ? loop->finish() : 0;
  // The page writes the data folder through one last time and says the game ended.
  EM_ASM({ if (Module.brindleEnded) Module.brindleEnded($0); }, code);
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  g_loop = std::make_unique<Loop>(Loop{std::move(frame), std::move(finish)});
  // 0 frames per second: the browser's animation frame paces the loop. The call
  // does not return (simulate_infinite_loop), which keeps the runtime alive.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
  return 0;
}

void AfterFrame() {
  EM_ASM({ if (Module.brindleAfterFrame) Module.brindleAfterFrame(); });
}

bool EscapeQuits() { return false; }

bool PacedByDisplay() { return true; }

std::string UserLocale() {
  char buffer[64] = {};
  EM_ASM(
      {
        var lang = (typeof navigator !== 'undefined' && navigator.language) ? navigator.language : '';
        stringToUTF8(lang, $0, $1);
      },
      buffer, static_cast<int>(sizeof(buffer)));
  return buffer;
}

const char* Name() { return "web"; }

}  // namespace brindle::platform

// brindle: the game's executable. Parses the command line, then runs the
// window front end, or the headless runner with --headless (or when the
// window is not built). Bad flags and bad files: one message, exit code 2.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/analysis/LevelAnalyser.h"
#include "app/observers/PageProbe.h"
#include "app/program/AppOptions.h"
#include "app/program/GameApp.h"
#include "app/program/HeadlessRunner.h"
#include "engine/core/FileIO.h"
#include "engine/core/StringTable.h"

#if defined(BRINDLE_HAS_WINDOW) && __has_include("app/render/WindowRunner.h")
#include "app/render/BenchFloor.h"
#include "app/render/WindowRunner.h"
#define BRINDLE_WINDOW_AVAILABLE 1
#endif

int main(int argc, char** argv) {
  // From the start: a stop signal during the boot ends the run at its first frame, after a last save.
  engine::InstallStopSignals();
  brindle::AppOptions options;
  const brindle::ParseResult parsed = brindle::ParseAppOptions(argc, argv, options);
  if (parsed.exit) {
    std::FILE* out = parsed.exitCode == 0 ? stdout : stderr;
    std::fputs(parsed.message.c_str(), out);
    if (!parsed.message.empty() && parsed.message.back() != '\n') std::fputc('\n', out);
    return parsed.exitCode;
  }

  if (options.analyseLevels) return brindle::RunLevelAnalyser(options);
#ifdef BRINDLE_WINDOW_AVAILABLE
  // The bench's quad program boots nothing of the game: it is the floor the game is measured against.
  if (options.benchFloor) return brindle::render::RunQuadProgram(*options.benchFloor, options.windowWidth, options.windowHeight);
#endif

  std::string error;
  if (options.resetData || options.fullSource) {
    if (!brindle::GameApp::RunDataCommand(options, &error)) {
      std::fprintf(stderr, "brindle: %s\n", error.c_str());
      return 2;
    }
    return 0;
  }

  if (options.gallery) {
#ifdef BRINDLE_WINDOW_AVAILABLE
    if (!brindle::GameApp::SetUpGalleryProcess(options, &error)) {
      std::fprintf(stderr, "brindle: %s\n", error.c_str());
      return 2;
    }
    brindle::WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.screenshotPath = options.screenshotPath;
    if (options.frames) window.frames = *options.frames;
    return brindle::RunGallery(window);
#else
    std::fprintf(stderr, "brindle: --gallery needs the window front end, which is not built\n");
    return 2;
#endif
  }

#ifndef BRINDLE_WINDOW_AVAILABLE
  if (!options.headless) {
    std::fprintf(stderr, "brindle: the window front end is not built; running headless\n");
    options.headless = true;
  }
#endif

  // Shared: in a browser the frame loop outlives main's stack and keeps the game alive itself.
  auto game = std::make_shared<brindle::GameApp>();
  brindle::GameApp& app = *game;
  if (!app.Boot(options, &error)) {
    std::fprintf(stderr, "brindle: %s\n", error.c_str());
    if (!app.LockedOut()) return 2;
#ifdef BRINDLE_WINDOW_AVAILABLE
    // A player who opened the game twice sees why the second window goes.
    if (!options.headless) brindle::ShowNotice(engine::strings::Get("notice.alreadyRunning"), 4.0);
#endif
    return 1;
  }

  brindle::SetProbedApp(game);
  int code = 0;
#ifdef BRINDLE_WINDOW_AVAILABLE
  if (!options.headless) {
    brindle::WindowOptions window;
    window.screenshotPath = options.screenshotPath;
    if (options.frames) {
      window.frames = *options.frames;
    } else if (options.seconds) {
      window.frames = static_cast<int>(std::lround(*options.seconds * 60.0));
    }
    if (options.benchFrames) window.benchFrames = *options.benchFrames;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    // A recording is replayed at 1/60 s a frame, so it is made (and watched) that way too.
    window.fixedStep = !options.recordPath.empty() || !options.replayPath.empty();
    // A replay's window has the recorded screen's size, so its taps land where they were made.
    if (const auto& screen = app.ReplayScript().screen) {
      window.width = static_cast<int>(screen->x);
      window.height = static_cast<int>(screen->y);
    }
    code = brindle::RunWindow(game, window);
    app.Shutdown();
    return code;
  }
#endif
  brindle::HeadlessRunner runner(app);
  code = runner.Run();
  return code;
}

#include "app/render/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include <SDL2/SDL.h>

#include "app/render/AudioSettings.h"
#include "app/render/BenchFloor.h"
#include "app/render/FrameStats.h"
#include "app/render/ModelGallery.h"
#include "app/render/ModelLibrary.h"
#include "app/render/SceneRenderer.h"
#include "app/render/Screenshot.h"
#include "app/render/SoundDevice.h"
#include "app/render/UiRenderer.h"
#include "app/render/Window.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

#if __has_include("app/GameApp.h")
#include "app/GameApp.h"
#include "app/StateDump.h"
#define BRINDLE_HAS_GAME_APP 1
#endif

namespace brindle {
namespace render {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main: "time to first
// frame" then counts the boot as well as the window.
const Clock::time_point kProcessStart = Clock::now();

double MillisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The F1 list: a dark panel with one numbered line per debug command.
void AddDebugOverlay(const FrameSource& source, int width, int height, engine::ui::UiDrawList& list) {
  const float scale = static_cast<float>(height) / 1280.0f;
  const float line = 34.0f * scale;
  const size_t shown = std::min<size_t>(source.debugCommands.size(), 9);
  const float panelHeight = line * static_cast<float>(shown + 2) + 16.0f * scale;
  engine::ui::UiDrawItem panel;
  panel.kind = engine::ui::UiDrawKind::Rect;
  panel.sprite = "rounded";
  panel.min = {16.0f * scale, static_cast<float>(height) - 16.0f * scale - panelHeight};
  panel.max = {static_cast<float>(width) - 16.0f * scale, static_cast<float>(height) - 16.0f * scale};
  panel.color = {0.08f, 0.06f, 0.10f, 0.82f};
  list.push_back(panel);
  auto text = [&](const std::string& s, int row, engine::Vec4 color) {
    engine::ui::UiDrawItem t;
    t.kind = engine::ui::UiDrawKind::Text;
    t.text = s;
    t.fontSize = 26.0f * scale;
    t.align = engine::ui::TextAlign::Left;
    t.color = color;
    float top = panel.max.y - 8.0f * scale - line * static_cast<float>(row);
    t.min = {panel.min.x + 20.0f * scale, top - line};
    t.max = {panel.max.x - 20.0f * scale, top};
    list.push_back(t);
  };
  text(source.debugCommands.empty() ? "Debug (F1): no commands" : "Debug (F1): press a number", 0,
       {1.0f, 0.85f, 0.4f, 1.0f});
  for (size_t i = 0; i < shown; ++i) {
    text(std::to_string(i + 1) + "  " + source.debugCommands[i].first, static_cast<int>(i + 1), engine::Vec4(1.0f));
  }
  text("Esc quit   F11 fullscreen   M mute", static_cast<int>(shown + 1), {0.75f, 0.75f, 0.8f, 1.0f});
}

}  // namespace

int RunWindowLoop(FrameSource& source, const WindowOptions& opts) {
  const bool capture = !opts.screenshotPath.empty();
  const bool bench = opts.benchFrames > 0;
  const int frameLimit = bench ? opts.benchFrames : (capture && opts.frames <= 0 ? 60 : opts.frames);
  const bool fixedStep = capture || bench || opts.fixedStep;
  const bool offscreenAllowed = capture || bench;

  // Where the start's time goes, for the bench's report.
  const double bootedMs = MillisecondsSince(kProcessStart);
  const double bootedMb = ResidentMegabytes();
  WindowSettings ws;
  ws.width = opts.width;
  ws.height = opts.height;
  ws.fullscreen = opts.fullscreen;
  ws.vsync = !offscreenAllowed;  // timed and captured runs go as fast as they can
  ws.allowOffscreen = offscreenAllowed;
  // A recording's positions are pixels of one screen size: it stays put while recording or replaying.
  ws.resizable = !opts.fixedStep;
  Window window;
  std::string error;
  if (!window.Open(ws, &error)) {
    std::fprintf(stderr, "brindle: %s\n", error.c_str());
    if (source.shutdown) source.shutdown();
    return 1;
  }

  const double windowMs = MillisecondsSince(kProcessStart);
  const double windowMb = ResidentMegabytes();
  SceneRenderer scene;
  UiRenderer ui;
  // The glyphs of a font are rendered once and kept in the data folder, named after the font.
  const std::filesystem::path fontFile = engine::Paths::AssetsDir() / "fonts" / "DejaVuSans-Bold.ttf";
  const std::filesystem::path glyphCache =
      engine::Paths::DataDir() / ("GlyphCache-" + fontFile.stem().string() + ".bin");
  if (!scene.Init(&error) || !ui.Init(fontFile, &error, glyphCache)) {
    std::fprintf(stderr, "brindle: the renderer cannot start: %s\n", error.c_str());
    if (source.shutdown) source.shutdown();
    return 1;
  }
  const double renderersMs = MillisecondsSince(kProcessStart);
  const double renderersMb = ResidentMegabytes();
  ModelLibrary library;
  library.LoadDirectory(engine::Paths::AssetsDir() / "models");
  const double modelsMs = MillisecondsSince(kProcessStart);
  for (const std::string& e : library.Errors()) engine::Log::Warning("brindle: model skipped: " + e);

  // Sound: the player's settings, and the device for interactive runs only.
  const std::filesystem::path settingsFile = engine::Paths::DataDir() / AudioSettings::kFileName;
  AudioSettings audioSettings = AudioSettings::Load(settingsFile);
  engine::audio::SetMasterVolume(audioSettings.volume);
  engine::audio::SetMuted(audioSettings.muted);
  auto sound = std::make_shared<SoundDevice>();
  if (!offscreenAllowed) {
    if (sound->Open(&error)) engine::audio::SetBackend(sound);
    else engine::Log::Warning("brindle: playing without sound: " + error);
  }

  FrameStats stats;
  double firstFrameMs = -1.0;
  bool showDebug = false;
  bool paused = false;
  float pausedTimeScale = 1.0f;
  bool quit = false;
  int exitCode = 0;
  Clock::time_point last = Clock::now();
  engine::ui::UiDrawList uiList;
  long long benchTriangles = 0;
  long long benchUiTriangles = 0;
  const double benchCpuStart = ProcessCpuMilliseconds();

  auto setPaused = [&](bool on) {
    if (offscreenAllowed || on == paused) return;
    paused = on;
    if (on) {
      pausedTimeScale = engine::Time::TimeScale();
      engine::Time::SetTimeScale(0.0f);
    } else {
      engine::Time::SetTimeScale(pausedTimeScale);
    }
  };

  for (int frame = 0; !quit; ++frame) {
    Clock::time_point frameStart = Clock::now();
    for (const WindowEvent& e : window.PollEvents()) {
      switch (e.kind) {
        case WindowEventKind::Quit: quit = true; break;
        case WindowEventKind::Pointer:
          if (source.pointer) source.pointer(e.pointer);
          else engine::Input::QueuePointer(e.pointer);
          break;
        case WindowEventKind::FocusLost:
        case WindowEventKind::Minimised: setPaused(true); break;
        case WindowEventKind::FocusGained:
        case WindowEventKind::Restored: setPaused(false); break;
        case WindowEventKind::Key:
          if (e.key == SDLK_ESCAPE) quit = true;
          else if (e.key == SDLK_F11 && !opts.fixedStep) window.ToggleFullscreen();
          else if (e.key == SDLK_F1) showDebug = !showDebug;
          else if (e.key == SDLK_m) {
            audioSettings.muted = !audioSettings.muted;
            engine::audio::SetMuted(audioSettings.muted);
            std::string why;
            if (!audioSettings.Save(settingsFile, &why)) engine::Log::Warning("brindle: mute not kept: " + why);
          } else if (showDebug && e.key >= SDLK_1 && e.key <= SDLK_9) {
            size_t index = static_cast<size_t>(e.key - SDLK_1);
            if (index < source.debugCommands.size() && source.debugCommands[index].second) {
              source.debugCommands[index].second();
            }
          }
          break;
      }
    }
    if (quit) break;

    double dt = fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    if (source.frame) source.frame(dt);
    const double stepMs = MillisecondsSince(frameStart);

    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    engine::Engine& eng = source.engine();
    uiList.clear();
    if (eng.HasActiveScene()) {
      const engine::Scene& active = eng.ActiveScene();
      scene.Render(active, w, h, static_cast<float>(dt), &library);
      engine::ui::CollectDrawList(active, uiList);
    } else {
      glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (showDebug) AddDebugOverlay(source, w, h, uiList);
    ui.Render(uiList, w, h);

    const bool last_frame = frameLimit > 0 && frame + 1 >= frameLimit;
    if (capture && last_frame) {
      std::string why;
      if (!WritePng(opts.screenshotPath, w, h, ReadFramebuffer(w, h), &why)) {
        std::fprintf(stderr, "brindle: screenshot: %s\n", why.c_str());
        exitCode = 1;
      }
    }
    window.Swap();
    if (firstFrameMs < 0.0) firstFrameMs = MillisecondsSince(kProcessStart);
    if (bench) {
      stats.Add(MillisecondsSince(frameStart), scene.DrawCalls() + ui.DrawCalls(), stepMs);
      benchTriangles += scene.Triangles() + ui.Triangles();
      benchUiTriangles += ui.Triangles();
    }
    if (last_frame || (source.finished && source.finished())) quit = true;
  }

  if (bench) {
    // The game's figures first, then the floor measured in this same context and the quad program's start.
    FrameSample game;
    const double frames = static_cast<double>(std::max<size_t>(stats.Count(), 1));
    game.cpuMsPerFrame = (ProcessCpuMilliseconds() - benchCpuStart) / frames;
    game.triangles = static_cast<long long>(static_cast<double>(benchTriangles) / frames);
    game.uiTriangles = static_cast<long long>(static_cast<double>(benchUiTriangles) / frames);
    game.stats = stats;
    const double peakMb = PeakResidentMegabytes();
    const FloorFigures floor = MeasureFloor(window, opts.benchFrames);
    const QuadProgramFigures quadProgram = SpawnQuadProgram(opts.benchFrames);
    std::printf("brindle bench: %d × %d%s\n%s%s", window.DrawableWidth(), window.DrawableHeight(),
                source.botPlaying ? ", bot playing" : "", stats.Report(firstFrameMs, peakMb).c_str(),
                FloorReport(game, firstFrameMs, peakMb, floor, quadProgram).c_str());
    std::printf("start: game booted %.1f ms (%.1f MB resident), window %.1f (%.1f MB), renderers %.1f (%.1f MB), "
                "models %.1f, first frame %.1f\n",
                bootedMs, bootedMb, windowMs, windowMb, renderersMs, renderersMb, modelsMs, firstFrameMs);
    std::fflush(stdout);
  }
  if (engine::Time::TimeScale() == 0.0f && paused) engine::Time::SetTimeScale(pausedTimeScale);
  if (source.shutdown && !source.shutdown()) exitCode = 1;
  // The device goes with this function: hand engine audio back its counting backend first.
  engine::audio::SetBackend(nullptr);
  sound->Close();
  return exitCode;
}

}  // namespace render

int RunGallery(const WindowOptions& opts) {
  engine::Engine eng;
  auto library = std::make_shared<render::ModelLibrary>();
  library->LoadDirectory(engine::Paths::AssetsDir() / "models");
  eng.RegisterScene(0, "Gallery", [library](engine::Scene& s) { render::BuildModelGallery(s, *library); });
  eng.LoadSceneNow(0);
  render::FrameSource source;
  source.frame = [&eng](double dt) { eng.Step(dt); };
  source.engine = [&eng]() -> engine::Engine& { return eng; };
  return render::RunWindowLoop(source, opts);
}

#ifdef BRINDLE_HAS_GAME_APP
namespace render {

FrameSource GameFrameSource(GameApp& app) {
  FrameSource source;
  auto frames = std::make_shared<long long>(0);
  source.frame = [&app, frames](double dt) {
    app.Frame(dt);
    ++*frames;
  };
  source.engine = [&app]() -> engine::Engine& { return app.GetEngine(); };
  source.pointer = [&app](const engine::PointerEvent& e) { app.Pointer().Post(e); };
  source.finished = [&app]() { return app.Levels() && app.Levels()->Done(); };
  source.shutdown = [&app, frames]() {
    if (LevelSequence* sequence = app.Levels()) {
      // As headless: each finished level has its line; a level cut short gets one now.
      sequence->Finish(app.Pointer(), app.Watch());
      if (!sequence->StopReason().empty()) std::fprintf(stderr, "brindle: %s\n", sequence->StopReason().c_str());
    }
    app.Shutdown();
    bool ok = true;
    std::string error;
    if (!app.Options().recordPath.empty() && !app.SaveRecording(&error)) {
      std::fprintf(stderr, "brindle: cannot write the recording %s: %s\n", app.Options().recordPath.c_str(),
                   error.c_str());
      ok = false;
    }
    error.clear();
    if (!app.Options().dumpStatePath.empty() &&
        !StateDump::WriteFile(app, *frames, app.Options().dumpStatePath, &error)) {
      std::fprintf(stderr, "brindle: cannot write the state file: %s\n", error.c_str());
      ok = false;
    }
    return ok;
  };
  source.botPlaying = app.Options().bot;
  source.debugCommands = app.DebugCommands();
  return source;
}

}  // namespace render

int RunWindow(GameApp& app, const WindowOptions& opts) {
  render::FrameSource source = render::GameFrameSource(app);
  return render::RunWindowLoop(source, opts);
}
#endif

}  // namespace brindle

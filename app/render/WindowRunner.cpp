#include "app/render/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <SDL2/SDL.h>

#include "app/render/AudioSettings.h"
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
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

#if __has_include("app/GameApp.h")
#include "app/GameApp.h"
#include "app/StateDump.h"
#include "game/Manager/SaveManager.h"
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

// Lines of about `width` characters, broken between words.
std::string Wrap(const std::string& text, size_t width) {
  std::string out;
  size_t lineLength = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const size_t word = end - start;
    if (lineLength > 0 && lineLength + 1 + word > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out.append(text, start, word);
    lineLength += word;
    start = end + 1;
  }
  return out;
}

// A message to the player (the save cannot be written, was restored, ...): a
// dark band over the belt's inner island, where it hides neither the counters,
// the customers, the slots nor the jokers (or centred, for a window of its own).
void AddNoticeBanner(const std::string& message, int width, int height, bool centred, engine::ui::UiDrawList& list) {
  const float scale = static_cast<float>(height) / 1280.0f;
  const std::string text = Wrap(message, 46);
  const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  const float bandHeight = (28.0f * static_cast<float>(lines) + 24.0f) * scale;
  const float middle = centred ? static_cast<float>(height) * 0.5f : static_cast<float>(height) - 675.0f * scale;
  engine::ui::UiDrawItem band;
  band.kind = engine::ui::UiDrawKind::Rect;
  band.sprite = "rounded";
  band.min = {24.0f * scale, middle - bandHeight * 0.5f};
  band.max = {static_cast<float>(width) - 24.0f * scale, middle + bandHeight * 0.5f};
  band.color = {0.35f, 0.08f, 0.06f, 0.9f};
  list.push_back(band);
  engine::ui::UiDrawItem t;
  t.kind = engine::ui::UiDrawKind::Text;
  t.text = text;
  t.fontSize = 23.0f * scale;
  t.align = engine::ui::TextAlign::Center;
  t.color = {1.0f, 0.95f, 0.85f, 1.0f};
  t.min = {band.min.x + 16.0f * scale, band.min.y + 8.0f * scale};
  t.max = {band.max.x - 16.0f * scale, band.max.y - 8.0f * scale};
  list.push_back(t);
}

constexpr double kNoticeSeconds = 6.0;

}  // namespace

int RunWindowLoop(FrameSource& source, const WindowOptions& opts) {
  const bool capture = !opts.screenshotPath.empty();
  const bool bench = opts.benchFrames > 0;
  const int frameLimit = bench ? opts.benchFrames : (capture && opts.frames <= 0 ? 60 : opts.frames);
  const bool fixedStep = capture || bench || opts.fixedStep;
  const bool offscreenAllowed = capture || bench;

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

  SceneRenderer scene;
  UiRenderer ui;
  if (!scene.Init(&error) || !ui.Init(engine::Paths::AssetsDir() / "fonts" / "DejaVuSans-Bold.ttf", &error)) {
    std::fprintf(stderr, "brindle: the renderer cannot start: %s\n", error.c_str());
    if (source.shutdown) source.shutdown();
    return 1;
  }
  ModelLibrary library;
  library.LoadDirectory(engine::Paths::AssetsDir() / "models");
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
  unsigned noticeShown = 0;  // the number of the notice on screen (or last shown)
  std::string noticeText;
  Clock::time_point noticeUntil = Clock::now();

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
    // SIGINT / SIGTERM: leave the loop; the shutdown below makes the last save.
    if (engine::StopRequested()) break;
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
    if (source.notice) {
      // Each new message once, for a few seconds.
      auto [number, message] = source.notice();
      if (number != noticeShown && !message.empty()) {
        noticeShown = number;
        noticeText = message;
        noticeUntil = Clock::now() + std::chrono::milliseconds(static_cast<int>(kNoticeSeconds * 1000));
      }
      if (!noticeText.empty() && Clock::now() < noticeUntil) AddNoticeBanner(noticeText, w, h, false, uiList);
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
    if (bench) stats.Add(MillisecondsSince(frameStart), scene.DrawCalls() + ui.DrawCalls(), stepMs);
    if (last_frame || (source.finished && source.finished())) quit = true;
  }

  if (bench) {
    std::printf("brindle bench: %d × %d%s\n%s", window.DrawableWidth(), window.DrawableHeight(),
                source.botPlaying ? ", bot playing" : "", stats.Report(firstFrameMs, PeakResidentMegabytes()).c_str());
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

void ShowNotice(const std::string& message, double seconds) {
  render::WindowSettings ws;
  ws.resizable = false;
  render::Window window;
  std::string error;
  if (!window.Open(ws, &error)) return;  // no display: the console line has said it
  render::UiRenderer ui;
  if (!ui.Init(engine::Paths::AssetsDir() / "fonts" / "DejaVuSans-Bold.ttf", &error)) return;
  const auto until = render::Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  engine::ui::UiDrawList list;
  while (render::Clock::now() < until && !engine::StopRequested()) {
    bool done = false;
    for (const render::WindowEvent& e : window.PollEvents()) {
      if (e.kind == render::WindowEventKind::Quit || e.kind == render::WindowEventKind::Key) done = true;
    }
    if (done) break;
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    list.clear();
    render::AddNoticeBanner(message, w, h, true, list);
    ui.Render(list, w, h);
    window.Swap();
  }
}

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
  source.finished = [&app]() { return (app.Levels() && app.Levels()->Done()) || app.ReplayOver(); };
  source.notice = []() { return std::make_pair(Brindle::SaveManager::NoticeNumber(), Brindle::SaveManager::Notice()); };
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

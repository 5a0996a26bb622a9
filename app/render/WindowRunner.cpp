/*
 * Runs the game, or the model gallery, in a window: events, a step of the source, drawing and
 * swap, frame after frame, until something ends the run. A FrameSource supplies the callbacks,
 * several of them optional, so one WindowLoop serves both. Within a frame the interface list is
 * built in full before the scene is drawn, because the scene leaves out what the list will cover.
 * WindowControls turns window events into pauses, quitting and debug commands, and the platform's
 * loop calls Frame until it returns false, then Close for the exit code. ShowNotice has a small
 * loop of its own.
 */
#include "app/render/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "app/platform/Platform.h"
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
#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

#if __has_include("app/program/GameApp.h")
#include "app/program/GameApp.h"
#include "app/program/Language.h"
#include "app/observers/PlayFeedback.h"
#include "app/observers/StateDump.h"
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
  // Sizes here are written for a screen 1280 pixels high and scaled to the real height: at 640 the
  // scale is 0.5.
  const float scale = static_cast<float>(height) / 1280.0f;
  const float line = 34.0f * scale;
  // Commands are run with the keys 1 to 9, so a tenth could not be reached.
  const size_t shown = std::min<size_t>(source.debugCommands.size(), 9);
  // Two rows more than commands: the title and the line about the keys. Three commands at full
  // scale make 34 * 5 + 16 = 186 pixels.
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
    // y points up, so lower rows subtract. At a height of 1280 the panel's top is 1264, and row 1
    // spans 1222 down to 1188.
    float top = panel.max.y - 8.0f * scale - line * static_cast<float>(row);
    t.min = {panel.min.x + 20.0f * scale, top - line};
    t.max = {panel.max.x - 20.0f * scale, top};
    list.push_back(t);
  };
  text(engine::strings::Get(source.debugCommands.empty() ? "debug.titleEmpty" : "debug.title"), 0,
       {1.0f, 0.85f, 0.4f, 1.0f});
  for (size_t i = 0; i < shown; ++i) {
    text(std::to_string(i + 1) + "  " + source.debugCommands[i].first, static_cast<int>(i + 1), engine::Vec4(1.0f));
  }
  text(engine::strings::Get("debug.keys"), static_cast<int>(shown + 1), {0.75f, 0.75f, 0.8f, 1.0f});
}

// The counterpart of DecodeUtf8: the lead byte tells the length, and each following byte carries
// six bits. U+00E9 becomes C3 A9, U+FF0C becomes EF BC 8C.
std::string EncodeUtf8(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Lines of about `width` columns, broken between words, or between any two
// Chinese characters (they take no spaces; each is about two columns wide).
std::string Wrap(const std::string& text, size_t width) {
  // Works on code points, not bytes, so a multi-byte character is never cut. Chunks are added to a
  // line while they fit: "one two three" at width 7 gives "one two" (3 + 1 + 3 columns), then
  // "three".
  const std::u32string chars = DecodeUtf8(text);
  auto wide = [](char32_t c) { return c >= 0x2E80 && c < 0xFFEF; };  // CJK ideographs, kana, full-width marks
  // The chunks lines are made of: a word with its space before it, or one wide character.
  std::u32string out, line;
  size_t columns = 0;
  // The newline goes in front of a line, and only once there is text before it, so the result
  // never starts with one.
  auto flush = [&] {
    if (!out.empty()) out += U'\n';
    out += line;
    line.clear();
    columns = 0;
  };
  size_t i = 0;
  while (i < chars.size()) {
    if (chars[i] == U'\n') {
      flush();
      ++i;
      continue;
    }
    // Spaces are not copied here; the next chunk looks back at the character before it and adds a
    // single space. Runs of spaces thus shrink to one, and none is left at a line break.
    if (chars[i] == U' ') {
      ++i;
      continue;
    }
    size_t end = i;
    size_t cost = 0;
    if (wide(chars[i])) {
      // One wide character, with the punctuation after it (a line never starts with "，").
      end = i + 1;
      cost = 2;
      // The marks are taken together with their character and counted in its cost, so the width
      // test below moves them to the next line as one piece.
      while (end < chars.size() && wide(chars[end]) && std::u32string_view(U"，。：；！？）、…").find(chars[end]) !=
                                                         std::u32string_view::npos) {
        ++end;
        cost += 2;
      }
    } else {
      while (end < chars.size() && chars[end] != U' ' && chars[end] != U'\n' && !wide(chars[end])) ++end;
      cost = end - i;
    }
    const bool spaced = i > 0 && chars[i - 1] == U' ' && !line.empty();
    // An empty line takes its chunk whatever the cost, so a word longer than the width stays whole
    // on a line of its own, and the loop cannot stall on it.
    if (!line.empty() && columns + (spaced ? 1 : 0) + cost > width) {
      flush();
    } else if (spaced) {
      line += U' ';
      ++columns;
    }
    line.append(chars, i, end - i);
    columns += cost;
    i = end;
  }
  if (!line.empty() || out.empty()) flush();
  return EncodeUtf8(out);
}

// A message to the player (the save cannot be written, was restored, ...): a
// dark band over the belt's inner island, where it hides neither the counters,
// the customers, the slots nor the jokers (or centred, for a window of its own).
void AddNoticeBanner(const std::string& message, int width, int height, bool centred, engine::ui::UiDrawList& list) {
  const float scale = static_cast<float>(height) / 1280.0f;
  // Wrap first: the line count sets the band's height. UiRenderer would otherwise shrink a long
  // message to fit the width.
  const std::string text = Wrap(message, 46);
  const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  // Two lines at full scale give 28 * 2 + 24 = 80 pixels. Around the uncentred middle, 1280 - 675
  // = 605, the band then spans 565 to 645.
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

// Frame turns this into a deadline when a new message arrives.
constexpr double kNoticeSeconds = 6.0;

// Haptics: a short rumble where the platform has a vibration device (a
// phone, a gamepad that rumbles); on a desktop without one it does nothing.
class Haptics {
 public:
  ~Haptics() {
    if (device_) SDL_HapticClose(device_);
  }
  // Tries once per run: tried_ is set before anything can fail, so switching the setting off and
  // on does not probe the hardware again. A missing device is no error, and Pulse then does
  // nothing.
  void Open() {
    if (device_ || tried_) return;
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    if (SDL_NumHaptics() <= 0) return;
    device_ = SDL_HapticOpen(0);
    // A device that cannot do simple rumbles is closed again, so a non-null device_ means one that
    // is ready for Pulse.
    if (device_ && SDL_HapticRumbleInit(device_) != 0) {
      SDL_HapticClose(device_);
      device_ = nullptr;
    }
  }
  /// A short rumble of `strength` (0..1).
  void Pulse(float strength) {
    // The length is in milliseconds.
    if (device_) SDL_HapticRumblePlay(device_, strength, 120);
  }

 private:
  SDL_Haptic* device_ = nullptr;
  bool tried_ = false;
};


// One window run: Open sets up the window, renderers and sound; Frame runs one
// frame (events, step, draw, swap) and says whether to go on; Close ends the run
// and gives the exit code. The platform's loop calls Frame once per display frame.
class WindowLoop {
 public:
  // Settles what kind of run this is. A benchmark takes its own frame count, a picture without a
  // count gets 60 frames, and otherwise `frames` applies, where 0 or less means no limit. Hooks()
  // runs here before the window and overlay members exist; that works because its functions only
  // keep `this` and touch those members when called later.
  WindowLoop(const FrameSource& source, const WindowOptions& opts)
      : source_(source),
        opts_(opts),
        capture_(!opts.screenshotPath.empty()),
        bench_(opts.benchFrames > 0),
        frameLimit_(bench_ ? opts.benchFrames : (capture_ && opts.frames <= 0 ? 60 : opts.frames)),
        fixedStep_(capture_ || bench_ || opts.fixedStep),
        offscreenAllowed_(capture_ || bench_),
        // Pictures and benchmarks run without a real window's focus; their frames must not depend on it.
        controls_(source_, Hooks(), !offscreenAllowed_, !opts.fixedStep) {}

  // Brings things up in the order they depend on each other: the window with its context, the
  // renderers, the models, then settings and sound. On failure it shuts the source down itself,
  // because RunWindowLoop does not call Close for a run that never opened.
  bool Open() {
    // Where the start's time goes, for the bench's report.
    bootedMs_ = MillisecondsSince(kProcessStart);
    bootedMb_ = ResidentMegabytes();
    WindowSettings ws;
    ws.width = opts_.width;
    ws.height = opts_.height;
    ws.fullscreen = opts_.fullscreen;
    ws.vsync = !offscreenAllowed_;  // timed and captured runs go as fast as they can
    ws.allowOffscreen = offscreenAllowed_;
    // A recording's positions are pixels of one screen size: it stays put while recording or replaying.
    ws.resizable = !opts_.fixedStep;
    std::string error;
    if (!window_.Open(ws, &error)) {
      std::fprintf(stderr, "brindle: %s\n", error.c_str());
      if (source_.shutdown) source_.shutdown();
      return false;
    }
    // These marks all count from process start, so the cost of one stage is the difference between
    // two neighbours.
    windowMs_ = MillisecondsSince(kProcessStart);
    windowMb_ = ResidentMegabytes();
    // The start's glyphs are rendered once and kept in the data folder (keyed by the fonts' bytes).
    const std::filesystem::path glyphCache = engine::Paths::DataDir() / "GlyphCache.bin";
    if (!scene_.Init(&error) || !ui_.Init(UiFontFiles(engine::Paths::AssetsDir()), &error, glyphCache)) {
      std::fprintf(stderr, "brindle: the renderer cannot start: %s\n", error.c_str());
      if (source_.shutdown) source_.shutdown();
      return false;
    }
    renderersMs_ = MillisecondsSince(kProcessStart);
    renderersMb_ = ResidentMegabytes();
    library_.LoadDirectory(engine::Paths::AssetsDir() / "models");
    modelsMs_ = MillisecondsSince(kProcessStart);
    // A model that cannot be read is reported and left out; the run goes on without it.
    for (const std::string& e : library_.Errors()) engine::Log::Warning("brindle: model skipped: " + e);

    // Sound: the player's settings, and the device for interactive runs only.
    settingsFile_ = engine::Paths::DataDir() / AudioSettings::kFileName;
    audioSettings_ = AudioSettings::Load(settingsFile_);
    // Created for captured and timed runs too, though never opened there: ApplySettings and Close
    // use sound_ without a null check. It must therefore come before ApplySettings.
    sound_ = std::make_shared<SoundDevice>();
    if (!offscreenAllowed_) {
      if (sound_->Open(&error)) engine::audio::SetBackend(sound_);
      else engine::Log::Warning("brindle: playing without sound: " + error);
    }
    ApplySettings();
    if (audioSettings_.haptics && !offscreenAllowed_) haptics_.Open();
    // Taken last, so the first frame's time step and the benchmark's processor time leave out the
    // loading above.
    last_ = Clock::now();
    benchCpuStart_ = ProcessCpuMilliseconds();
    return true;
  }

  /// One frame; false when the run is over (quit, frame limit, the source finished).
  bool Frame() {
    // A frame runs in a fixed order: events, step, observation, interface list, scene, interface,
    // swap. The false returns for a stop or quit come before the step, so nothing is simulated or
    // drawn after them.
    Clock::time_point frameStart = Clock::now();
    // SIGINT / SIGTERM: end the run; Close makes the last save.
    if (engine::StopRequested()) return false;
    for (const WindowEvent& e : window_.PollEvents()) {
      // The feedback overlay (gear, mute, settings panel) takes the pointer before the game.
      if (e.kind == WindowEventKind::Pointer && source_.observe) {
        FeedbackOverlay::Change change = FeedbackOverlay::Change::None;
        if (overlay_.HandlePointer(e.pointer, audioSettings_, window_.DrawableWidth(), window_.DrawableHeight(),
                                   change)) {
          // The click sounds on the press only; the moves and the release of the same touch are
          // swallowed silently.
          if (e.pointer.action == engine::PointerAction::Down) engine::audio::PlayClip("button", 1.0f);
          // The language is switched and kept by a path of its own; other changes are applied and
          // saved with the audio settings.
          if (change == FeedbackOverlay::Change::Language) {
            SwitchToOtherLanguage();
          } else if (change != FeedbackOverlay::Change::None) {
            KeepSettings();
          }
          // Covers a run that began with haptics off, where Open has not tried the device yet.
          if (change == FeedbackOverlay::Change::Haptics && audioSettings_.haptics) haptics_.Open();
          // An event the overlay has used must not reach the game as well, or a tap on the panel
          // would also press what lies under it.
          continue;
        }
      }
      controls_.Handle(e);
    }
    if (controls_.QuitAsked()) return false;

    // Captured, timed and recorded runs advance exactly 1/60 s per frame, so their steps do not
    // depend on the machine's speed. Others use the time between two frame starts.
    double dt = fixedStep_ ? 1.0 / 60.0 : std::chrono::duration<double>(frameStart - last_).count();
    last_ = frameStart;
    if (source_.frame) source_.frame(dt);
    // Measured from the frame's start, so it holds the event handling as well as the step.
    const double stepMs = MillisecondsSince(frameStart);
    if (source_.observe) {
      // The source appends its cues, so last frame's must go first or they would sound again.
      cues_.clear();
      source_.observe(dt, overlayState_, cues_);
      overlay_.Tick(dt, overlayState_.coinsGained);
      for (const std::string& cue : cues_) engine::audio::PlayClip(cue, 1.0f);
      if (audioSettings_.haptics) {
        for (const std::string& cue : cues_) {
          if (cue == "serve") haptics_.Pulse(0.2f);
          else if (cue == "win" || cue == "lose") haptics_.Pulse(0.5f);
        }
      }
    } else {
      overlay_.Tick(dt);
    }
    // The pause state comes from the window's controls, not from the source's observation.
    overlayState_.paused = controls_.WindowPaused();
    overlay_.SetHudHidden(overlayState_.advertShowing);

    // Read after the events: PollEvents and a fullscreen toggle can both have changed the size in
    // this frame.
    const int w = window_.DrawableWidth(), h = window_.DrawableHeight();
    engine::Engine& eng = source_.engine();
    uiList_.clear();
    if (eng.HasActiveScene()) {
      const engine::Scene& active = eng.ActiveScene();
      // The list is drawn back to front, so the game's interface goes in first and the overlay,
      // notice and debug list are appended over it.
      engine::ui::CollectDrawList(active, uiList_);
      if (source_.observe) {
        // Runs before the overlay adds its items, so the range given covers the game's own items
        // and nothing else.
        if (overlayState_.hasPressed) FeedbackOverlay::PressIn(uiList_, overlayState_.pressed, 0, uiList_.size());
        if (overlayState_.hasBelt) {
          const CameraView camera = scene_.ComputeCamera(active, w, h);
          const engine::Vec4 clip = camera.projection * camera.view * engine::Vec4(overlayState_.beltWorld, 1.0f);
          // Dividing by w gives -1 to 1 across the screen, which is mapped to pixels: 0.5 at a
          // width of 720 is (0.25 + 0.5) * 720 = 540. With w at or below 0 the point is not in
          // front of the camera and the division would be meaningless, so the middle of the screen
          // is used.
          overlayState_.beltOnScreen =
              clip.w > 0.0f ? engine::Vec2((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(w),
                                           (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(h))
                            : engine::Vec2(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h));
        }
        overlay_.AddTo(uiList_, overlayState_, audioSettings_, w, h);
      }
    } else {
      // With no scene to draw, nothing else would clear the last picture from under the interface.
      glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (source_.notice) {
      // Each new message once, for a few seconds.
      auto [number, message] = source_.notice();
      // The number, not the text, tells a new message from an old one, so the same words can be
      // shown again under a new number.
      if (number != noticeShown_ && !message.empty()) {
        noticeShown_ = number;
        noticeText_ = message;
        noticeUntil_ = Clock::now() + std::chrono::milliseconds(static_cast<int>(kNoticeSeconds * 1000));
      } else if (number == noticeShown_ && !message.empty() && message != noticeText_) {
        // The deadline is left alone: a change of language swaps the words without showing the
        // notice any longer.
        noticeText_ = message;  // the same message, in the language now chosen
      }
      if (!noticeText_.empty() && Clock::now() < noticeUntil_) AddNoticeBanner(noticeText_, w, h, false, uiList_);
    }
    if (controls_.DebugShown()) AddDebugOverlay(source_, w, h, uiList_);
    // An index into uiList_, so the list must not change between here and ui_.Render. It stays -1
    // without a scene, where there is nothing to fold the dimmer into and ui_ draws it normally.
    int dimItem = -1;
    if (eng.HasActiveScene()) {
      // The scene last, once the interface over it is known: nothing is drawn
      // where an opaque panel will paint over it.
      scene_.Settings().conveyorFrost = source_.observe && overlayState_.frozen ? 1.0f : 0.0f;
      // Needs the finished list: a panel added after this would not save the scene any drawing.
      scene_.SetScreenCovers(UiRenderer::OpaqueAreas(uiList_));
      // A dimmer over the whole screen costs a blended pass over every pixel;
      // folded into the colours under it, it costs nothing.
      dimItem = UiRenderer::ScreenDimItem(uiList_, w, h);
      // The scene multiplies its colours by w and adds rgb, so (0, 0, 0, 1) leaves them unchanged.
      // The same index goes to ui_.Render, which skips that item; otherwise the screen would be
      // dimmed twice.
      scene_.SetScreenDim(dimItem >= 0 ? ui_.DimColour(uiList_[static_cast<size_t>(dimItem)])
                                       : engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
      scene_.Render(eng.ActiveScene(), w, h, static_cast<float>(dt), &library_);
    }
    ui_.Render(uiList_, w, h, dimItem);

    // frame_ counts the frames already finished, so with a limit of 60 the last one runs while it
    // is 59.
    const bool lastFrame = frameLimit_ > 0 && frame_ + 1 >= frameLimit_;
    // Read before the swap, as the back buffer's content is undefined afterwards. A picture that
    // cannot be written changes the exit code but still lets the run close in the usual way.
    if (capture_ && lastFrame) {
      std::string why;
      if (!WritePng(opts_.screenshotPath, w, h, ReadFramebuffer(w, h), &why)) {
        std::fprintf(stderr, "brindle: screenshot: %s\n", why.c_str());
        exitCode_ = 1;
      }
    }
    window_.Swap();
    // Below zero means not yet measured. The swap is included, so the figure covers getting the
    // frame to the display.
    if (firstFrameMs_ < 0.0) firstFrameMs_ = MillisecondsSince(kProcessStart);
    if (bench_) {
      stats_.Add(MillisecondsSince(frameStart), scene_.DrawCalls() + ui_.DrawCalls(), stepMs);
      benchTriangles_ += scene_.Triangles() + ui_.Triangles();
      benchUiTriangles_ += ui_.Triangles();
    }
    ++frame_;
    // The source is asked after drawing, so the frame that finished the game is still shown.
    return !(lastFrame || (source_.finished && source_.finished()));
  }

  // Ends the run and combines its failures: the code is 1 if the screenshot or the source's
  // shutdown failed, otherwise 0.
  int Close() {
    if (bench_) {
      // The game's figures first, then the floor measured in this same context and the quad program's start.
      FrameSample game;
      // At least 1, so a run stopped before its first frame does not divide by zero.
      const double frames = static_cast<double>(std::max<size_t>(stats_.Count(), 1));
      game.cpuMsPerFrame = (ProcessCpuMilliseconds() - benchCpuStart_) / frames;
      game.triangles = static_cast<long long>(static_cast<double>(benchTriangles_) / frames);
      game.uiTriangles = static_cast<long long>(static_cast<double>(benchUiTriangles_) / frames);
      game.stats = stats_;
      // The peak only ever grows, so it is read before the floor measurement can add its own
      // memory; the processor time above is taken early for the same reason.
      const double peakMb = PeakResidentMegabytes();
      // Draws in this run's window, so it has to happen while the window is still open.
      const FloorFigures floor = MeasureFloor(window_, opts_.benchFrames);
      const QuadProgramFigures quadProgram = SpawnQuadProgram(opts_.benchFrames, opts_.width, opts_.height);
      std::printf("brindle bench: %d × %d%s\n%s%s", window_.DrawableWidth(), window_.DrawableHeight(),
                  source_.botPlaying ? ", bot playing" : "", stats_.Report(firstFrameMs_, peakMb).c_str(),
                  FloorReport(game, firstFrameMs_, peakMb, floor, quadProgram).c_str());
      std::printf("start: game booted %.1f ms (%.1f MB resident), window %.1f (%.1f MB), renderers %.1f (%.1f MB), "
                  "models %.1f, first frame %.1f\n",
                  bootedMs_, bootedMb_, windowMs_, windowMb_, renderersMs_, renderersMb_, modelsMs_, firstFrameMs_);
      std::fflush(stdout);
    }
    // Before the shutdown, while the engine is still there to release them.
    controls_.ReleasePauses();
    if (source_.shutdown && !source_.shutdown()) exitCode_ = 1;
    // The device goes with this run: hand engine audio back its counting backend first.
    engine::audio::SetBackend(nullptr);
    sound_->Close();
    return exitCode_;
  }

 private:
  // The actions a key press needs from this run; WindowControls itself knows neither the window
  // nor the settings.
  WindowControls::Hooks Hooks() {
    WindowControls::Hooks hooks;
    hooks.toggleFullscreen = [this] { window_.ToggleFullscreen(); };
    hooks.toggleMute = [this] {
      audioSettings_.muted = !audioSettings_.muted;
      overlay_.ShowMuteToast(audioSettings_.muted);
      KeepSettings();
    };
    return hooks;
  }

  // The settings reach the sound, the tune and the picture in one place, at
  // start and after every change.
  void ApplySettings() {
    engine::audio::SetMasterVolume(audioSettings_.sound ? audioSettings_.volume : 0.0f);
    engine::audio::SetMuted(audioSettings_.muted);
    sound_->SetMusicVolume(audioSettings_.EffectiveMusicVolume());
    scene_.Settings().colourBlind = audioSettings_.colourBlind;
    ui_.SetColourBlind(audioSettings_.colourBlind);
  }
  // The settings panel's language row: English <-> Chinese, kept in the settings file.
  static void SwitchToOtherLanguage() {
    const auto other = engine::strings::Current() == engine::strings::Language::Chinese
                           ? engine::strings::Language::English
                           : engine::strings::Language::Chinese;
#ifdef BRINDLE_HAS_GAME_APP
    // With the game built in, its own switch also tries to keep the choice, and a failure there is
    // only logged. Without it, the language changes for this run alone.
    std::string why;
    if (!SwitchLanguage(other, &why)) engine::Log::Warning("brindle: language not kept: " + why);
#else
    engine::strings::SetLanguage(other);
#endif
  }

  // Applies before saving, so a change takes effect for this run even when the file cannot be
  // written.
  void KeepSettings() {
    ApplySettings();
    std::string why;
    if (!audioSettings_.Save(settingsFile_, &why)) engine::Log::Warning("brindle: settings not kept: " + why);
  }

  // Members are initialised in the order declared here, and the constructor relies on it: capture_
  // and bench_ feed the three values after them, and controls_ needs source_ and
  // offscreenAllowed_.
  FrameSource source_;
  const WindowOptions opts_;
  const bool capture_, bench_;
  const int frameLimit_;
  const bool fixedStep_, offscreenAllowed_;
  WindowControls controls_;

  // Declared before the renderers and so destroyed after them, which keeps the GL context alive
  // while they go.
  Window window_;
  SceneRenderer scene_;
  UiRenderer ui_;
  ModelLibrary library_;
  std::filesystem::path settingsFile_;
  AudioSettings audioSettings_;
  std::shared_ptr<SoundDevice> sound_;
  Haptics haptics_;
  FeedbackOverlay overlay_;
  OverlayState overlayState_;
  std::vector<std::string> cues_;
  FrameStats stats_;
  double firstFrameMs_ = -1.0;
  double bootedMs_ = 0.0, bootedMb_ = 0.0, windowMs_ = 0.0, windowMb_ = 0.0;
  double renderersMs_ = 0.0, renderersMb_ = 0.0, modelsMs_ = 0.0;
  long long benchTriangles_ = 0, benchUiTriangles_ = 0;
  double benchCpuStart_ = 0.0;
  int exitCode_ = 0;
  int frame_ = 0;
  Clock::time_point last_;
  engine::ui::UiDrawList uiList_;
  unsigned noticeShown_ = 0;  // the number of the notice on screen (or last shown)
  std::string noticeText_;
  // Starts as already past, so nothing is shown until a message with a new number sets a deadline.
  Clock::time_point noticeUntil_ = Clock::now();
};

}  // namespace

// Makes the banner's line breaking available outside this unnamed namespace.
std::string WrapNotice(const std::string& message, size_t columns) { return Wrap(message, columns); }

int RunWindowLoop(const FrameSource& source, const WindowOptions& opts) {
  auto loop = std::make_shared<WindowLoop>(source, opts);
  if (!loop->Open()) return 1;
  // Both functions share ownership of the loop, so it lives for as long as the platform holds on
  // to either of them, even past this function's return.
  return platform::RunFrames([loop]() { return loop->Frame(); }, [loop]() { return loop->Close(); });
}

WindowControls::WindowControls(FrameSource& source, Hooks hooks, bool pausesOnFocus, bool allowFullscreen)
    : source_(source), hooks_(std::move(hooks)), pausesOnFocus_(pausesOnFocus), allowFullscreen_(allowFullscreen) {}

// Catches runs that end without Close, so no pause outlives the controls that set it.
WindowControls::~WindowControls() { ReleasePauses(); }

// Pauses live in the engine's time, so without an engine there is nothing to hold or release.
void WindowControls::SetHeld(std::string_view holder, bool held) {
  if (engine::Engine::TryGet()) engine::Time::SetPauseHeld(holder, held);
}

// Asks the engine about the four holders these controls use, so pauses the game holds under other
// names do not count. ReleasePauses has to list the same four.
bool WindowControls::WindowPaused() const {
  if (!engine::Engine::TryGet()) return false;
  for (std::string_view holder : {engine::pause_source::kWindowFocus, engine::pause_source::kWindowMinimised,
                                  engine::pause_source::kTabHidden, engine::pause_source::kDebug}) {
    if (engine::Time::IsPauseHeld(holder)) return true;
  }
  return false;
}

void WindowControls::ReleasePauses() {
  for (std::string_view holder : {engine::pause_source::kWindowFocus, engine::pause_source::kWindowMinimised,
                                  engine::pause_source::kTabHidden, engine::pause_source::kDebug}) {
    SetHeld(holder, false);
  }
}

void WindowControls::Handle(const std::vector<WindowEvent>& events) {
  for (const WindowEvent& e : events) Handle(e);
}

// Each cause of a pause has its own holder name, so they end independently: a window that lost
// focus and was then minimised still holds the second pause when focus returns.
void WindowControls::Handle(const WindowEvent& e) {
  namespace pause = engine::pause_source;
  switch (e.kind) {
    case WindowEventKind::Quit: quit_ = true; break;
    case WindowEventKind::Pointer:
      // A source with its own pointer function gets the event first-hand, which lets a recording
      // see it; otherwise it goes to the engine's input directly.
      if (source_.pointer) source_.pointer(e.pointer);
      else engine::Input::QueuePointer(e.pointer);
      break;
    case WindowEventKind::FocusLost:
    case WindowEventKind::FocusGained:
      // Captured and timed runs ignore focus, minimising and hiding, since a pause would stop the
      // frames they are there to draw.
      if (pausesOnFocus_) SetHeld(pause::kWindowFocus, e.kind == WindowEventKind::FocusLost);
      break;
    case WindowEventKind::Minimised:
    case WindowEventKind::Restored:
      if (pausesOnFocus_) SetHeld(pause::kWindowMinimised, e.kind == WindowEventKind::Minimised);
      break;
    case WindowEventKind::Hidden:
    case WindowEventKind::Shown:
      if (pausesOnFocus_) SetHeld(pause::kTabHidden, e.kind == WindowEventKind::Hidden);
      break;
    case WindowEventKind::Key:
      // SDLK_AC_BACK is the back button of a phone. Where the platform says Escape does not quit,
      // both keys do nothing here.
      if ((e.key == SDLK_ESCAPE || e.key == SDLK_AC_BACK) && platform::EscapeQuits()) {
        quit_ = true;
      } else if (e.key == SDLK_F11) {
        // Refused for recording and replaying, whose pointer positions fit one screen size.
        if (allowFullscreen_ && hooks_.toggleFullscreen) hooks_.toggleFullscreen();
      } else if (e.key == SDLK_F1) {
        showDebug_ = !showDebug_;
      } else if (e.key == SDLK_m) {
        if (hooks_.toggleMute) hooks_.toggleMute();
      } else if (e.key == SDLK_p) {
        // Reads the engine's state instead of a flag of its own, so the key still toggles
        // correctly after ReleasePauses.
        if (engine::Engine::TryGet()) SetHeld(pause::kDebug, !engine::Time::IsPauseHeld(pause::kDebug));
      } else if (showDebug_ && e.key >= SDLK_1 && e.key <= SDLK_9) {
        // The number keys have consecutive codes, so 3 gives index 2, the third command. They work
        // only while the list is on screen; numbers past its end and entries without a function
        // are ignored.
        const size_t index = static_cast<size_t>(e.key - SDLK_1);
        if (index < source_.debugCommands.size() && source_.debugCommands[index].second) {
          source_.debugCommands[index].second();
        }
      }
      break;
  }
}


}  // namespace render

// Shows one message in a window of its own, with no engine or scene, until the time is up, a key
// is pressed, the window is closed or the process is told to stop. Clicks do not end it. It
// returns quietly if the window or renderer cannot start.
void ShowNotice(const std::string& message, double seconds) {
  render::WindowSettings ws;
  ws.resizable = false;
  render::Window window;
  std::string error;
  if (!window.Open(ws, &error)) return;  // no display: the console line has said it
  // Declared after the window so that it is destroyed first, while the context still exists.
  render::UiRenderer ui;
  if (!ui.Init(render::UiFontFiles(engine::Paths::AssetsDir()), &error)) return;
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
    // Rebuilt for each frame from the current size; vsync, on by default, paces the loop.
    render::AddNoticeBanner(message, w, h, true, list);
    ui.Render(list, w, h);
    window.Swap();
  }
}

// Shows the model gallery through the same loop as the game. The source has just a step and an
// engine, so there is no overlay, notice or shutdown of its own.
int RunGallery(const WindowOptions& opts) {
  auto eng = std::make_shared<engine::Engine>();
  auto library = std::make_shared<render::ModelLibrary>();
  library->LoadDirectory(engine::Paths::AssetsDir() / "models");
  // The builder shares ownership of the library, because the scene is built when it is loaded, not
  // when it is registered.
  eng->RegisterScene(0, "Gallery", [library](engine::Scene& s) { render::BuildModelGallery(s, *library); });
  eng->LoadSceneNow(0);
  render::FrameSource source;
  engine::Engine* e = eng.get();
  source.frame = [e](double dt) { e->Step(dt); };
  source.engine = [e]() -> engine::Engine& { return *e; };
  // The functions above hold a bare pointer; this keeps the engine alive for as long as the source
  // or a copy of it exists.
  source.keepAlive = eng;
  return render::RunWindowLoop(source, opts);
}

#ifdef BRINDLE_HAS_GAME_APP
namespace render {

// Connects the game to the window loop. The functions refer to `app` without owning it, so the
// caller must keep it alive, as RunWindow does with keepAlive. The frame counter is shared because
// the step counts it up and the shutdown writes it to the state file.
FrameSource GameFrameSource(GameApp& app) {
  FrameSource source;
  auto frames = std::make_shared<long long>(0);
  source.frame = [&app, frames](double dt) {
    app.Frame(dt);
    ++*frames;
  };
  source.engine = [&app]() -> engine::Engine& { return app.GetEngine(); };
  source.pointer = [&app](const engine::PointerEvent& e) { app.Pointer().Post(e); };
  // Either ending will do: the level sequence is through, or the replay has run out.
  source.finished = [&app]() { return (app.Levels() && app.Levels()->Done()) || app.ReplayOver(); };
  source.notice = []() { return std::make_pair(Brindle::SaveManager::NoticeNumber(), Brindle::SaveManager::Notice()); };
  // Ends the levels, shuts the game down, then writes the recording and the state file if they
  // were asked for. One failed write does not stop the other; either makes the result false and so
  // the exit code 1.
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
    // Otherwise the state file's message could carry the recording's error.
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
  // Shared with the function below, so what it has observed carries over from frame to frame.
  auto feedback = std::make_shared<PlayFeedback>();
  source.observe = [&app, feedback](double dt, OverlayState& state, std::vector<std::string>& cues) {
    engine::Engine& eng = app.GetEngine();
    // Leaves the state as it was, so between scenes the overlay goes on with the last values.
    if (!eng.HasActiveScene()) return;
    feedback->Observe(eng.ActiveScene(), app.Watch(), app.View().Get(), dt);
    const FeedbackStatus& f = feedback->Status();
    state.served = f.served;
    state.customers = f.customers;
    state.frozen = f.frozen;
    state.freezeLeft = f.freezeLeft;
    state.freezeLength = f.freezeLength;
    state.hasBelt = f.hasBelt;
    state.beltWorld = f.beltCentre;
    state.advertBusy = f.advertBusy;
    state.advertShowing = f.advertShowing;
    state.coinsGained = f.coinsGained;
    state.hasPressed = f.hasPressed;
    state.pressed = f.pressed;
    // Appended, not assigned: emptying the list is the caller's part.
    cues.insert(cues.end(), feedback->Cues().begin(), feedback->Cues().end());
  };
  return source;
}

}  // namespace render

int RunWindow(std::shared_ptr<GameApp> app, const WindowOptions& opts) {
  render::FrameSource source = render::GameFrameSource(*app);
  // Moving the pointer does not move the game, so the references taken on the line before stay
  // valid, and the source now keeps it alive.
  source.keepAlive = std::move(app);
  return render::RunWindowLoop(source, opts);
}
#endif

}  // namespace brindle

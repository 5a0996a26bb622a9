// The game's window loop on SDL's offscreen driver (Mesa llvmpipe, no display):
// mouse clicks pushed as SDL events reach the game through its PointerChannel,
// so a windowed --record replays headless to the same state; --levels N ends
// the window run after the N-th level, as it does headless.
#include "app/render/WindowRunner.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/players/ButtonPress.h"
#include "app/program/GameApp.h"
#include "app/program/HeadlessRunner.h"
#include "app/players/InputScript.h"
#include "app/observers/StateDump.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/AppProcess.h"
#include "support/ScenePointer.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Pushes a left click at `at` (engine pixels, origin bottom-left) as the window system would.
void PushClick(engine::Vec2 at) {
  const float height = engine::Input::ScreenSize().y;  // the offscreen window's size is its drawable size
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(height - at.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

class WindowRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::BeginAppTest("brindle-window");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    window.width = 360;
    window.height = 640;
  }
  void TearDown() override {
    app.reset();
    testsupport::EndAppTest(dir);
  }
  AppOptions Options(const std::string& data) const {
    AppOptions o;
    o.headless = false;
    o.dataDir = (dir / data).string();
    o.seed = 5;
    o.level = 1;
    return o;
  }
  void Boot(const AppOptions& o) {
    app = std::make_unique<GameApp>();
    std::string error;
    ASSERT_TRUE(app->Boot(o, &error)) << error;
  }

  std::unique_ptr<GameApp> app;
  WindowOptions window;
  fs::path dir;
};

TEST_F(WindowRunnerTest, ClicksRecordedInTheWindowReplayHeadlessToTheSameState) {
  AppOptions o = Options("played");
  o.recordPath = (dir / "clicks.json").string();
  Boot(o);
  render::FrameSource source = render::GameFrameSource(*app);
  // Every second a click: on "sign in" while the window's prompt is up, else on the first item a
  // finger can reach. The window reads it in the next frame.
  constexpr int64_t kFrames = 8 * 60;
  std::vector<int64_t> clickFrames;
  bool signedIn = false;
  const auto step = source.frame;
  source.frame = [&](double dt) {
    const int64_t frame = app->FrameIndex();
    step(dt);
    if (frame % 60 != 59 || frame + 1 >= kFrames) return;
    engine::GameObject* prompt = app->GetEngine().ActiveScene().Find("SignIn");
    auto* signIn = prompt ? prompt->GetComponent<engine::ui::Button>() : nullptr;
    if (ButtonPress::Pressable(signIn)) {
      PushClick(engine::ui::ScreenRectOf(signIn->Owner()).Center());
      signedIn = true;
    } else {
      const std::vector<Brindle::Baggage*> riding = testsupport::Riding();
      if (riding.empty()) return;
      PushClick(testsupport::PointOf(riding.front()->Owner()));
    }
    clickFrames.push_back(frame + 1);
  };
  window.frames = kFrames;
  window.fixedStep = true;
  ASSERT_EQ(render::RunWindowLoop(source, window), 0);
  ASSERT_TRUE(signedIn) << "a window run shows the sign-in prompt";
  ASSERT_GE(clickFrames.size(), 3u) << "the belt showed items to click";

  // Each click is in the script, stamped with the frame whose step read it.
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Load(o.recordPath, script, &error)) << error;
  std::vector<int64_t> downs;
  for (const ScriptEvent& e : script.events) {
    if (e.pointer.action == engine::PointerAction::Down) downs.push_back(e.frame);
  }
  EXPECT_EQ(downs, clickFrames);
  EXPECT_EQ(app->Pointer().Taps(), static_cast<int64_t>(clickFrames.size()));
  ASSERT_EQ(script.frames, kFrames);
  const engine::Json played = StateDump::Game();
  EXPECT_FALSE(played["allBaggage"].empty()) << "the clicks put items into the slots";

  app.reset();
  testsupport::ResetAppProcessState();
  AppOptions r;
  r.headless = true;
  r.dataDir = (dir / "replayed").string();
  r.replayPath = o.recordPath;
  Boot(r);
  HeadlessRunner runner(*app);
  ASSERT_EQ(runner.Run(), 0);
  EXPECT_EQ(runner.FramesRun(), kFrames);
  EXPECT_EQ(app->Pointer().Taps(), static_cast<int64_t>(clickFrames.size()));
  EXPECT_EQ(StateDump::Game(), played);
  EXPECT_EQ(engine::Input::ScreenSize(), (engine::Vec2{360.0f, 640.0f})) << "the replay took the recorded screen";
}

TEST_F(WindowRunnerTest, AnUnwritableRecordingEndsTheRunWithCodeOne) {
  AppOptions o = Options("played");
  o.recordPath = (dir / "missing" / "dir" / "clicks.json").string();
  fs::create_directories(dir / "missing");
  // A file where the folder should be: the script cannot be written.
  std::FILE* f = std::fopen((dir / "missing" / "dir").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Boot(o);
  render::FrameSource source = render::GameFrameSource(*app);
  window.frames = 5;
  window.fixedStep = true;
  EXPECT_EQ(render::RunWindowLoop(source, window), 1);
}

TEST_F(WindowRunnerTest, DumpStateIsWrittenAtTheEndOfAWindowRunAsHeadless) {
  AppOptions o = Options("played");
  o.bot = true;
  o.dumpStatePath = (dir / "state.json").string();
  Boot(o);
  render::FrameSource source = render::GameFrameSource(*app);
  window.frames = 90;
  window.fixedStep = true;
  ASSERT_EQ(render::RunWindowLoop(source, window), 0);
  std::string error;
  auto text = engine::ReadFile(o.dumpStatePath, 1u << 20, &error);
  ASSERT_TRUE(text) << error;
  auto state = engine::ParseJson(*text, &error);
  ASSERT_TRUE(state) << error;
  EXPECT_EQ((*state)["frames"], 90);
  EXPECT_EQ((*state)["seed"], 5);
  EXPECT_EQ((*state)["outcome"], "playing");
  EXPECT_EQ((*state)["levelCount"], 1);
  for (const char* member : {"slots", "allBaggage", "belt", "rows", "gameData", "taps", "served"}) {
    EXPECT_TRUE(state->contains(member)) << member;
  }

  // A state file that cannot be written ends the run with code 1.
  app.reset();
  AppOptions bad = Options("again");
  bad.dumpStatePath = (dir / "no" / "such" / "dir" / "state.json").string();
  Boot(bad);
  render::FrameSource again = render::GameFrameSource(*app);
  window.frames = 5;
  EXPECT_EQ(render::RunWindowLoop(again, window), 1);
}

// Pushes a window event (focus lost, gained...) as the window system would.
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The +500 advert, the window losing focus while it plays and getting it back
// after it closed: play goes on and the HUD counts the reward. (Focus loss
// used to keep the advert's stopped clock and put it back after the advert
// had restored it, freezing the game for good.)
TEST_F(WindowRunnerTest, FocusLostDuringAnAdvertAndRegainedAfterItLeavesPlayRunning) {
  AppOptions o = Options("advert");
  o.adSeconds = 1.0;
  o.login = "success";
  Boot(o);
  render::FrameSource source = render::GameFrameSource(*app);
  auto button = [&](const char* name) -> engine::ui::Button* {
    engine::GameObject* object = app->GetEngine().ActiveScene().Find(name);
    return object ? object->GetComponent<engine::ui::Button>() : nullptr;
  };
  bool pressed = false, advertHeld = false, closed = false;
  float scaleUnfocused = -1.0f;
  double resumedAt = 0.0, endedAt = 0.0;
  const auto step = source.frame;
  source.frame = [&](double dt) {
    const int64_t frame = app->FrameIndex();
    step(dt);
    if (frame == 120) pressed = button("AdCoinsButton") && button("AdCoinsButton")->Click();
    if (frame == 230) {  // the advert plays 1.5 s after the press
      advertHeld = engine::Time::IsPauseHeld(engine::pause_source::kAdvert);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (frame == 310) closed = button("Close") && button("Close")->Click();  // its second is over
    if (frame == 315) {
      scaleUnfocused = engine::Time::TimeScale();
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    if (frame == 330) resumedAt = engine::Time::GameTime();
    if (frame == 420) endedAt = engine::Time::GameTime();
  };
  window.frames = 421;
  window.fixedStep = true;
  ASSERT_EQ(render::RunWindowLoop(source, window), 0);
  ASSERT_TRUE(pressed);
  ASSERT_TRUE(advertHeld);
  ASSERT_TRUE(closed);
  EXPECT_EQ(scaleUnfocused, 0.0f) << "closed while unfocused: still paused";
  EXPECT_NEAR(endedAt - resumedAt, 1.5, 0.05) << "game time runs again once focus is back";
  EXPECT_TRUE(engine::Time::PauseHolders().empty());
  engine::GameObject* money = app->GetEngine().ActiveScene().Find("MoneyText");
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->GetComponent<engine::ui::Text>()->text, "500") << "the HUD shows the reward";
}

TEST_F(WindowRunnerTest, MinimiseFocusAndDebugPausesEachHoldTheirOwn) {
  Boot(Options("pauses"));
  render::FrameSource source = render::GameFrameSource(*app);
  render::WindowControls controls(source, {}, /*pausesOnFocus=*/true, /*allowFullscreen=*/true);
  auto event = [](render::WindowEventKind kind, int key = 0) {
    render::WindowEvent e;
    e.kind = kind;
    e.key = key;
    return e;
  };
  // Minimised and unfocused at once: both must end before play resumes.
  controls.Handle(event(render::WindowEventKind::Minimised));
  controls.Handle(event(render::WindowEventKind::FocusLost));
  controls.Handle(event(render::WindowEventKind::FocusGained));
  EXPECT_TRUE(engine::Time::IsPaused());
  controls.Handle(event(render::WindowEventKind::Restored));
  EXPECT_FALSE(engine::Time::IsPaused());
  // P holds the debug pause until pressed again; leaving the loop lets go of it.
  controls.Handle(event(render::WindowEventKind::Key, SDLK_p));
  EXPECT_TRUE(engine::Time::IsPauseHeld(engine::pause_source::kDebug));
  controls.Handle(event(render::WindowEventKind::Key, SDLK_p));
  EXPECT_FALSE(engine::Time::IsPaused());
  controls.Handle(event(render::WindowEventKind::Key, SDLK_p));
  controls.Handle(event(render::WindowEventKind::FocusLost));
  controls.ReleasePauses();
  EXPECT_FALSE(engine::Time::IsPaused());
  // Pictures and benchmarks ignore focus.
  render::WindowControls capture(source, {}, /*pausesOnFocus=*/false, /*allowFullscreen=*/false);
  capture.Handle(event(render::WindowEventKind::FocusLost));
  EXPECT_FALSE(engine::Time::IsPaused());
}

TEST_F(WindowRunnerTest, LoginFlagAnswersTheWindowsSignInWithoutItsPrompt) {
  for (const char* answer : {"cancel", "fail", "success"}) {
    SCOPED_TRACE(answer);
    app.reset();
    testsupport::ResetAppProcessState();
    AppOptions o = Options(std::string("login-") + answer);
    o.login = answer;
    Boot(o);
    for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60.0);
    EXPECT_EQ(app->GetEngine().ActiveScene().Find("SignIn"), nullptr) << "no prompt to answer by hand";
    const std::vector<std::string> lines = engine::Log::Lines();
    const std::string expected = std::string(answer) == "cancel" ? "登录取消。。。"
                                 : std::string(answer) == "fail" ? "登录失败。。。"
                                                                 : "登录成功，当前账户的信息：";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  }
}

class WindowLevelsTest : public WindowRunnerTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowLevelsTest, TheWindowStopsInTheFrameTheNthLevelGetsItsLine) {
  const int levels = GetParam();
  AppOptions o = Options("data");
  o.bot = true;
  o.levels = levels;
  o.seed = 3;
  Boot(o);
  std::vector<std::string> lines;
  app->Levels()->SetSink([&lines](const std::string& line) { lines.push_back(line); });
  render::FrameSource source = render::GameFrameSource(*app);
  int64_t framesRun = 0, doneAt = -1;
  const auto step = source.frame;
  source.frame = [&](double dt) {
    step(dt);
    ++framesRun;
    if (doneAt < 0 && app->Levels()->Done()) doneAt = framesRun;
  };
  const int kLimit = 1500 * levels;  // a guard only: a bot level takes far fewer frames
  window.frames = kLimit;
  window.fixedStep = true;
  ASSERT_EQ(render::RunWindowLoop(source, window), 0);
  ASSERT_GT(doneAt, 0) << "the sequence finished within " << kLimit << " frames";
  EXPECT_EQ(framesRun, doneAt);
  EXPECT_TRUE(app->Levels()->StopReason().empty()) << app->Levels()->StopReason();
  ASSERT_EQ(lines.size(), static_cast<size_t>(levels));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("level " + std::to_string(i + 1) + ": won", 0), 0u) << lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WindowLevelsTest, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "Levels"; });

}  // namespace
}  // namespace brindle

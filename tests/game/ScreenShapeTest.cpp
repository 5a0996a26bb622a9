// The authored scene on screens of every shape: the camera pulls back just
// enough to keep the play area between the interface's bands, the locked
// slot's "AD Unlock" button stays on its slot, and customers come in and go
// out where no interface box stands over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/CameraFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/AI/AIManager.h"
#include "game/LoginScene/LoginNotice.h"
#include "game/LoginScene/LoginOverlay.h"
#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"

namespace Brindle::testing {
namespace {

class ScreenShapeTest : public ScreenFixture {
 protected:
  void Shape(engine::Vec2 screen) {
    engine::Input::SetScreenSize(screen);
    Frames(2);  // the frame fits in Update, the button follows in LateUpdate, the UI lays out
  }
  engine::Vec2 OnScreen(engine::Vec3 world) const {
    return engine::Vec2(engine::Camera::Main()->WorldToScreenPoint(world));
  }
};

TEST_F(ScreenShapeTest, PlayAreaAndUnlockButtonFitEveryShape) {
  StartLevelAfterWarmUp(3);
  engine::GameObject& cameraObject = engine::Camera::Main()->Owner();
  auto* frame = cameraObject.GetComponent<engine::ui::CameraFrame>();
  ASSERT_NE(frame, nullptr);
  engine::GameObject& button = Obj("UnlockControl/UnlockButton");
  ASSERT_TRUE(button.ActiveSelf()) << "level 3 has its last slot locked";
  const engine::Vec3 slot = Obj("Slot6").GetTransform().Position();

  struct Case {
    engine::Vec2 screen;
    bool pulledBack;
  };
  const Case cases[] = {
      {{720, 1280}, false},  // the shape the layout was made for: the authored picture
      {{1080, 1920}, false},
      {{1080, 2400}, true},  // a tall phone: the belt would run off the sides
      {{1280, 720}, true},   // landscape
      {{1920, 1080}, true},
      {{800, 800}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y)));
    Shape(c.screen);
    EXPECT_EQ(frame->Pullback() > 0.0f, c.pulledBack) << frame->Pullback();
    // Every point of the play area lies between the HUD's boxes and the joker bar.
    const float hudLow = engine::ui::ScreenRectOf(Obj("HUD/LevelBar")).min.y;
    const float jokersHigh = engine::ui::ScreenRectOf(Obj("JokerBar")).max.y;
    for (const engine::Vec3& p : frame->keepInView) {
      const engine::Vec2 s = OnScreen(p);
      EXPECT_GE(s.x, 0.0f) << p.x << "," << p.z;
      EXPECT_LE(s.x, c.screen.x) << p.x << "," << p.z;
      EXPECT_LE(s.y, hudLow + 1.0f) << p.x << "," << p.z;
      EXPECT_GE(s.y, jokersHigh - 1.0f) << p.x << "," << p.z;
    }
    // The unlock button sits on its slot.
    const engine::ui::UiRect r = engine::ui::ScreenRectOf(button);
    const engine::Vec2 at = OnScreen(slot);
    EXPECT_GE(at.x, r.min.x);
    EXPECT_LE(at.x, r.max.x);
    EXPECT_GE(at.y, r.min.y - (r.max.y - r.min.y));
    EXPECT_LE(at.y, r.max.y);
    // New customers appear off the screen's sides, below the HUD; served ones leave the screen.
    const engine::Vec2 spawn = OnScreen(AIManager::Instance()->GetTransform().Position() + engine::Vec3(0, 1.6f, 0));
    EXPECT_LT(spawn.y, hudLow) << "new customers come in below the HUD boxes";
    if (c.screen.y > c.screen.x) {
      EXPECT_LT(OnScreen(AIManager::Instance()->GetTransform().Position()).x, -20.0f) << "off the left edge";
    }
    for (const char* exit : {"ExitLeft", "ExitRight"}) {
      const engine::Vec2 e = OnScreen(Obj(exit).GetTransform().Position());
      EXPECT_TRUE(e.x < -40.0f || e.x > c.screen.x + 40.0f) << exit << " is off the screen";
    }
  }
}

// The login bar lies in the band above the HUD's boxes on every screen, and
// each of its outcomes shows for a moment under the HUD, the log lines unchanged.
TEST_F(ScreenShapeTest, LoginBarNeverCoversTheHudAndEveryOutcomeShows) {
  ResetLoginOverlayForTests(false);
  engine::sdk::OfflineSettings offline;
  offline.headless = true;  // the sign-in answers at once
  engine::sdk::UseOfflineProvider(offline);
  StartLevelAfterWarmUp(1);
  ASSERT_NE(Scene().Find("LoginScene"), nullptr);
  const char* const controls[] = {"toLogin", "startAnti", "loginOut", "TiaoZHuan"};
  const char* const hudBoxes[] = {"HUD/MoneyBar", "HUD/LevelBar", "HUD/AdCoinsButton"};
  for (engine::Vec2 screen : {engine::Vec2{720, 1280}, engine::Vec2{1080, 2400}, engine::Vec2{1280, 720},
                              engine::Vec2{800, 800}, engine::Vec2{360, 640}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    Shape(screen);
    for (const char* control : controls) {
      const engine::ui::UiRect c = engine::ui::ScreenRectOf(Obj(std::string("LoginScene/Bar/") + control));
      EXPECT_GT(c.max.y - c.min.y, 20.0f) << control << " is still a control one can press";
      for (const char* box : hudBoxes) {
        const engine::ui::UiRect b = engine::ui::ScreenRectOf(Obj(box));
        EXPECT_GT(c.min.y, b.max.y) << control << " over " << box;
      }
    }
  }

  // A fresh data folder: the start-up signed in and said so.
  EXPECT_EQ(LoginNotice::Showing(), "Signed in");
  StepSeconds(LoginNotice::kSeconds + 0.5);
  EXPECT_EQ(LoginNotice::Showing(), "") << "a notice goes after a moment";

  struct Step {
    const char* control;
    const char* notice;
    const char* logLine;  // the scene's own line, unchanged (empty: none)
  };
  const Step steps[] = {
      {"loginOut", "Signed out", ""},
      {"startAnti", "Age check: sign in first", ""},
      {"toLogin", "Signed in", "登录成功，当前账户的信息："},
      {"startAnti", "Age check passed", "500玩家未受到限制，正常进入游戏"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.control);
    engine::Log::ClearMemory();
    ASSERT_TRUE(Press(std::string("LoginScene/Bar/") + step.control));
    Frames(3);
    EXPECT_EQ(LoginNotice::Showing(), step.notice);
    if (*step.logLine) {
      const std::vector<std::string> lines = engine::Log::Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), step.logLine), lines.end());
    }
    StepSeconds(LoginNotice::kSeconds + 0.5);
  }
  // "play" hides the login screen, notices and all.
  ASSERT_TRUE(Press("LoginScene/Bar/TiaoZHuan"));
  Frames(1);
  LoginNotice::Show("anything");
  EXPECT_EQ(LoginNotice::Showing(), "");
}

}  // namespace
}  // namespace Brindle::testing

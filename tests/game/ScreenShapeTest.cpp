// The authored scene on screens of every shape: the camera pulls back just
// enough to keep the play area between the interface's bands, the locked
// slot's "AD Unlock" button stays on its slot, and customers come in and go
// out where no interface box stands over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/CameraFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/AI/AIManager.h"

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

}  // namespace
}  // namespace Brindle::testing

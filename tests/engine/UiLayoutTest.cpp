// UI layout passes that are skipped while nothing moved: each kind of change
// still reaches the layout in the frame it happens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiLayoutTest : public testsupport::UiTestScene {
 public:
  // A 100 x 100 box pinned 50 units in from the top-right corner of `parent`.
  RectTransform& MakeCorner(const std::string& name, Transform* parent) {
    GameObject& o = Scene().CreateObject(name, parent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetLayout(RectLayout{{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-50, -50}});
    return r;
  }
};

TEST_F(UiLayoutTest, IsCurrentUntilSomethingChanges) {
  MakeCorner("Corner", &canvasObject->GetTransform());
  Step();
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  Step();
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  Input::SetScreenSize(Vec2(720.0f, 1280.0f));  // same shape: the canvas keeps its size
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  Input::SetScreenSize(Vec2(720.0f, 1920.0f));
  EXPECT_FALSE(LayoutIsCurrent(Scene()));
  Step();
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
}

TEST_F(UiLayoutTest, EachChangeIsSeen) {
  struct Case {
    const char* what;
    void (*change)(UiLayoutTest&, RectTransform&);
  };
  const Case cases[] = {
      {"screen", [](UiLayoutTest&, RectTransform&) { Input::SetScreenSize(Vec2(500.0f, 900.0f)); }},
      {"canvas setting", [](UiLayoutTest& t, RectTransform&) { t.canvas->referenceResolution = {540.0f, 960.0f}; }},
      {"size", [](UiLayoutTest&, RectTransform& r) { r.SetSizeDelta({10.0f, 10.0f}); }},
      {"reparent", [](UiLayoutTest& t, RectTransform& r) { r.GetTransform().SetParent(&t.canvasObject->GetTransform()); }},
      {"new rect", [](UiLayoutTest& t, RectTransform&) { t.MakeCorner("Another", &t.canvasObject->GetTransform()); }},
      {"destroyed rect", [](UiLayoutTest& t, RectTransform& r) { t.Scene().DestroyImmediate(r.Owner()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& holder = Scene().CreateObject("Holder", &canvasObject->GetTransform());
    RectTransform& r = MakeCorner("Corner", &holder.GetTransform());
    Step();
    ASSERT_TRUE(LayoutIsCurrent(Scene()));
    c.change(*this, r);
    EXPECT_FALSE(LayoutIsCurrent(Scene()));
    Step();
    Scene().DestroyImmediate(holder);
    Input::SetScreenSize(Vec2(1080.0f, 1920.0f));
    canvas->referenceResolution = {1080.0f, 1920.0f};
    Step();
  }
}

// Objects outside the UI change parents all the time (items joining the belt):
// that alone keeps the layout current, and a rect's own reparent after it is
// still seen.
TEST_F(UiLayoutTest, ReparentsOutsideTheUiKeepItCurrent) {
  GameObject& holder = Scene().CreateObject("Holder", &canvasObject->GetTransform());
  RectTransform& r = MakeCorner("Corner", &holder.GetTransform());
  GameObject& crate = Scene().CreateObject("Crate");
  GameObject& shelf = Scene().CreateObject("Shelf");
  Step();
  ASSERT_TRUE(LayoutIsCurrent(Scene()));
  crate.GetTransform().SetParent(&shelf.GetTransform());
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  crate.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
  r.GetTransform().SetParent(&canvasObject->GetTransform());
  EXPECT_FALSE(LayoutIsCurrent(Scene()));
  EXPECT_FALSE(LayoutIsCurrent(Scene())) << "still stale until a layout pass";
  Step();
  EXPECT_TRUE(LayoutIsCurrent(Scene()));
}

// A rect that waited outside every canvas and then joins one is laid out from
// then on: a later resize keeps it in its corner.
TEST_F(UiLayoutTest, RectReparentedIntoACanvasFollowsALaterResize) {
  GameObject& outside = Scene().CreateObject("Outside");
  RectTransform& inner = MakeCorner("Inner", &outside.GetTransform());
  Step();
  inner.GetTransform().SetParent(&canvasObject->GetTransform(), false);
  inner.SetAnchoredPosition({-50.0f, -50.0f});
  Step();
  Input::SetScreenSize(Vec2(720.0f, 1920.0f));
  Step();
  const Vec2 size = canvas->CanvasSize();
  EXPECT_NEAR(inner.GetTransform().LocalPosition().x, size.x - 50.0f, 1e-3f);
  EXPECT_NEAR(inner.GetTransform().LocalPosition().y, size.y - 50.0f, 1e-3f);
  EXPECT_NEAR(inner.AnchoredPosition().x, -50.0f, 1e-3f);
}

// A parent resized after the frame's first layout (as a tween does) moves its
// anchored children before the frame ends.
TEST_F(UiLayoutTest, ParentResizedAfterTheFirstLayoutMovesChildrenTheSameFrame) {
  GameObject& panelObject = Scene().CreateObject("Panel", &canvasObject->GetTransform());
  RectTransform& panel = panelObject.AddComponent<RectTransform>();
  panel.SetLayout(RectLayout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}});
  RectTransform& corner = MakeCorner("Corner", &panelObject.GetTransform());
  Step();
  EXPECT_NEAR(corner.GetTransform().LocalPosition().x, 150.0f, 1e-3f);
  UpdateLayout(Scene());  // what the event system does early in a frame
  panel.SetSizeDelta({600.0f, 400.0f});
  for (const auto& o : Scene().Objects()) {
    if (auto* c = o->GetComponent<Canvas>()) c->LateUpdate();
  }
  EXPECT_NEAR(corner.GetTransform().LocalPosition().x, 250.0f, 1e-3f);
  EXPECT_NEAR(corner.AnchoredPosition().x, -50.0f, 1e-3f);
}

}  // namespace

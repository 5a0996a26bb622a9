// UI: canvas scaling, anchored layout, buttons and the event system, hit
// tests and the draw list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Runs the UI inside a live engine, one frame at a time, and checks where rectangles land, which
// button receives a click and what the draw list holds. The fixture builds objects under one
// canvas on a 1080 x 1920 screen, where the scale is 1, so canvas units equal pixels until a test
// changes the screen size. Pointer events are queued in Input and the step that follows handles
// them, so the pointer helpers do both. Click handlers add to counters owned by the test, which
// are then compared with the expected number.
void ExpectNear(Vec2 a, Vec2 b, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

class UiFixture : public testsupport::UiTestScene {
 protected:
  // Without a parent the object goes directly under the canvas. The order of calls matters:
  // objects made later under the same parent lie in front of earlier ones, and the overlap tests
  // rely on that.
  GameObject& MakeRect(const std::string& name, const RectLayout& layout, GameObject* parent = nullptr) {
    GameObject& o = Scene().CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
    o.AddComponent<RectTransform>().SetLayout(layout);
    return o;
  }
  // The Image gives the button an area that pointer hits can land on. The handler holds clicks by
  // reference, so the counter must outlive every tap on the button.
  Button& MakeButton(const std::string& name, const RectLayout& layout, int& clicks, GameObject* parent = nullptr) {
    GameObject& o = MakeRect(name, layout, parent);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    b.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // The result is in screen pixels for the layout at the time of the call, so take it again after
  // a change of layout or screen size.
  static Vec2 Centre(const Component& c) { return ScreenRectOf(c.Owner()).Center(); }

  // Each event gets a frame of its own, so a press and its release are never handled in the same
  // step.
  void Press(Vec2 p) { Input::QueueDown(p); engine->Step(1.0 / 60.0); }
  void Move(Vec2 p) { Input::QueueMove(p); engine->Step(1.0 / 60.0); }
  void Release(Vec2 p) { Input::QueueUp(p); engine->Step(1.0 / 60.0); }
  void Tap(Vec2 p) { Press(p); Release(p); }

};

// --- canvas and layout ---------------------------------------------------

using CanvasTest = UiFixture;

TEST_F(CanvasTest, ScalesUniformlyToTheScreen) {
  struct Case { Vec2 screen; float scale; };
  const Case cases[] = {
      {{1080, 1920}, 1.0f},
      {{540, 960}, 0.5f},
      {{2160, 3840}, 2.0f},
      // Wider than the reference: the blend of width (x2) and height (x1) is sqrt(2).
      {{2160, 1920}, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    Input::SetScreenSize(c.screen);
    // The scale is read straight after the screen size is set, with no step between, so it has to
    // be worked out on demand. For 2160 x 1920 the canvas is about 1527 x 1358 units, and
    // multiplying by 1.414 gives the screen back.
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    ExpectNear(canvas->CanvasSize() * canvas->ScaleFactor(), c.screen, 1e-2f, "canvas covers the screen");
  }
  // The screen is still 2160 x 1920 from the last case. A match of 0 uses the width ratio alone,
  // 2160 / 1080 = 2, and a match of 1 uses the height ratio alone, 1920 / 1920 = 1.
  canvas->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
  canvas->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-5f);
}

TEST_F(CanvasTest, KeepsItsTransformAtTheOrigin) {
  GameObject& o = Scene().CreateObject("Moved");
  o.GetTransform().SetPosition(Vec3(5, 6, 7));
  o.GetTransform().SetLocalScale(Vec3(3.0f));
  // The transform is moved and scaled first, so the checks show that adding a Canvas puts both
  // back.
  o.AddComponent<Canvas>();
  EXPECT_EQ(o.GetTransform().Position(), Vec3(0.0f));
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(CanvasTest, WarnsWhenTheSceneHasNoEventSystem) {
  // The fixture's event system still exists but is inactive, which must count as having none.
  Scene().Find("EventSystem")->SetActive(false);
  Scene().CreateObject("Lonely").AddComponent<Canvas>();
  engine->Step(1.0 / 60.0);
  EXPECT_TRUE(Log::Contains("Canvas \"Lonely\": the scene has no active EventSystem"));
}

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, AnchoredPositionRoundTripsThroughTheTransform) {
  // The pivot's reference point lies between the two anchors, at the fraction given by the pivot,
  // and anchoredPosition is added to it. In the last case that is 0.25 * 1080 + 5 = 275 and 0.75 *
  // 1920 + 5 = 1445. In the stretched top bar it is 540 across and 1920 - 50 = 1870 up; sizeDelta
  // plays no part.
  struct Case { RectLayout layout; Vec2 expectedLocal; };
  // Canvas 1080 x 1920; the local position is the pivot in canvas units.
  const Case cases[] = {
      {{}, {540, 960}},
      {{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {10, 20}}, {10, 20}},
      {{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .anchoredPosition = {-30, -40}}, {1050, 1880}},
      {{.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {-100, 200},
        .anchoredPosition = {0, -50}}, {540, 1870}},
      {{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0.25f, 0.75f}, .sizeDelta = {0, 0},
        .anchoredPosition = {5, 5}}, {275, 1445}},
  };
  for (const Case& c : cases) {
    RectTransform& rt = *MakeRect("r", c.layout).GetComponent<RectTransform>();
    // No frame has run since the layout was set, so SetLayout must already have reached the
    // Transform.
    ExpectNear(Vec2(rt.GetTransform().LocalPosition()), c.expectedLocal, 1e-3f, "local");
    ExpectNear(rt.AnchoredPosition(), c.layout.anchoredPosition, 1e-3f, "read back");
    // Moving the Transform moves the anchored position by the same amount.
    rt.GetTransform().SetLocalPosition(rt.GetTransform().LocalPosition() + Vec3(7, -3, 0));
    ExpectNear(rt.AnchoredPosition(), c.layout.anchoredPosition + Vec2(7, -3), 1e-3f, "after move");
  }
}

TEST_F(RectTransformTest, StretchedRectSizeFollowsTheParent) {
  GameObject& panel = MakeRect("Panel", {.sizeDelta = {600, 400}});
  RectTransform& bar = *MakeRect("Bar", {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                         .sizeDelta = {-40, 50}}, &panel).GetComponent<RectTransform>();
  // The size is the anchor span plus sizeDelta: 600 - 40 = 560 wide, and 0 + 50 high because both
  // anchors share the bottom edge. Rect is relative to the pivot, here the middle of the bottom
  // edge, so x starts at -280 and y at 0.
  UiRect r = bar.Rect();
  ExpectNear(r.Size(), Vec2(560, 50), 1e-3f);
  ExpectNear(r.min, Vec2(-280, 0), 1e-3f);
  // Panel centred at (540, 960) spanning 300 each side: the bar sits on its bottom edge.
  UiRect screen = ScreenRect(bar);
  ExpectNear(screen.min, Vec2(260, 760), 1e-2f);
  ExpectNear(screen.max, Vec2(820, 810), 1e-2f);
}

TEST_F(RectTransformTest, SettersKeepTheAnchoredPosition) {
  RectTransform& rt = *MakeRect("r", {.anchoredPosition = {12, 34}}).GetComponent<RectTransform>();
  // The anchored position is what stays fixed, so the Transform has to move. With the default
  // centre anchors the pivot was at (552, 994); with both anchors in the corner it is at (12, 34).
  rt.SetAnchorMin(Vec2(0, 0));
  rt.SetAnchorMax(Vec2(0, 0));
  ExpectNear(rt.AnchoredPosition(), Vec2(12, 34), 1e-3f);
  ExpectNear(Vec2(rt.GetTransform().LocalPosition()), Vec2(12, 34), 1e-3f);
  // The anchors now coincide, so a new pivot or size leaves the reference point where it is.
  rt.SetPivot(Vec2(1, 1));
  rt.SetSizeDelta(Vec2(10, 10));
  ExpectNear(rt.AnchoredPosition(), Vec2(12, 34), 1e-3f);
}

TEST_F(RectTransformTest, AnchoredLayoutFollowsTwoScreenSizes) {
  // A 100 x 100 badge pinned 60 units in from the top-right corner.
  RectTransform& badge = *MakeRect("Badge", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                             .anchoredPosition = {-60, -60}}).GetComponent<RectTransform>();
  UiRect at1080 = ScreenRect(badge);
  ExpectNear(at1080.max, Vec2(1020, 1860), 1e-2f);
  ExpectNear(at1080.Size(), Vec2(100, 100), 1e-2f);

  for (Vec2 screen : {Vec2(540, 960), Vec2(1440, 1920), Vec2(720, 1600)}) {
    Input::SetScreenSize(screen);
    // A screen of another shape also changes the canvas size in units, for example to about 1247 x
    // 1663 for 1440 x 1920, so the anchored rectangle has to be placed again.
    engine->Step(1.0 / 60.0);
    float s = canvas->ScaleFactor();
    UiRect r = ScreenRect(badge);
    std::string what = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    // The margin scales with the canvas. At 720 x 1600 the factor is sqrt(0.667 * 0.833), about
    // 0.745, so 60 units become about 44.7 pixels.
    ExpectNear(r.max, screen - Vec2(60.0f * s), 1e-2f, what);
    ExpectNear(r.Size(), Vec2(100.0f * s), 1e-2f, what);
    ExpectNear(badge.AnchoredPosition(), Vec2(-60, -60), 1e-3f, what);
  }
}

TEST_F(RectTransformTest, TransformScaleAndRotationShapeTheScreenRect) {
  GameObject& o = MakeRect("r", {.sizeDelta = {100, 50}});
  o.GetTransform().SetLocalScale(Vec3(2.0f, 3.0f, 1.0f));
  UiRect r = ScreenRectOf(o);
  // The size is 100 * 2 by 50 * 3. The default pivot is the centre, so scaling does not shift it.
  ExpectNear(r.Size(), Vec2(200, 150), 1e-2f);
  ExpectNear(r.Center(), Vec2(540, 960), 1e-2f);
  o.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 90));
  r = ScreenRectOf(o);
  // ScreenRectOf returns the upright box around the turned shape, so a quarter turn swaps width
  // and height.
  ExpectNear(r.Size(), Vec2(150, 200), 1e-2f);
}

TEST_F(RectTransformTest, ACoinMovedToAnotherObjectsWorldPositionArrivesThere) {
  // At this size the scale is 2/3, so mixing up canvas units and pixels would show in the results.
  Input::SetScreenSize(Vec2(720.0f, 1280.0f));
  engine->Step(1.0 / 60.0);
  GameObject& stack = MakeRect("Coins", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .anchoredPosition = {0, 300}});
  GameObject& coin = MakeRect("Coin", {.sizeDelta = {40, 40}, .anchoredPosition = {-25, 10}}, &stack);
  GameObject& hud = MakeRect("Hud", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 150}});
  GameObject& icon = MakeRect("MoneyIcon", {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .anchoredPosition = {90, 0}}, &hud);
  // World positions are in canvas units. The icon is 90 from the left and half the 150-unit bar
  // below the top, at (90, 1845), which is pixel (60, 1230). Both objects have centre pivots, so
  // equal positions mean equal centres.
  coin.GetTransform().SetPosition(icon.GetTransform().Position());
  ExpectNear(ScreenRectOf(coin).Center(), ScreenRectOf(icon).Center(), 1e-2f);
  // Reparenting with the world position kept (as the coin effect does) keeps it there.
  GameObject& bg = MakeRect("CoinBg", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  coin.GetTransform().SetParent(&bg.GetTransform(), true);
  // The extra frame checks that a layout pass does not pull the coin back to the anchored position
  // it had under its old parent.
  engine->Step(1.0 / 60.0);
  ExpectNear(ScreenRectOf(coin).Center(), ScreenRectOf(icon).Center(), 1e-2f);
  ExpectNear(CanvasToScreen(coin, coin.GetTransform().Position()), ScreenRectOf(icon).Center(), 1e-2f);
}

// --- buttons -------------------------------------------------------------

using ButtonTest = UiFixture;

TEST_F(ButtonTest, ClicksOnlyWhenPressAndReleaseAreOnTheSameButton) {
  int clicksA = 0, clicksB = 0;
  Button& a = MakeButton("A", {.sizeDelta = {200, 100}, .anchoredPosition = {-300, 0}}, clicksA);
  Button& b = MakeButton("B", {.sizeDelta = {200, 100}, .anchoredPosition = {300, 0}}, clicksB);
  // A covers x 140 to 340 and B 740 to 940, both at y 910 to 1010, so the empty point lies outside
  // both.
  const Vec2 onA = Centre(a), onB = Centre(b), empty(540, 1500);
  struct Case { const char* name; Vec2 down; Vec2 slide; Vec2 up; int a; int b; };
  const Case cases[] = {
      {"tap on A", onA, onA, onA, 1, 0},
      {"press A, release B", onA, onB, onB, 0, 0},
      {"press A, release on empty space", onA, empty, empty, 0, 0},
      {"press empty, release A", empty, onA, onA, 0, 0},
      {"press A, slide off and back, release A", onA, empty, onA, 1, 0},
      {"tap on B", onB, onB, onB, 0, 1},
  };
  for (const Case& c : cases) {
    // The buttons are shared by all cases and the handlers only add, so the counters start again
    // for each case.
    clicksA = clicksB = 0;
    Press(c.down);
    Move(c.slide);
    // The release carries its own position. In the slide off and back case no move returns to A,
    // so the release point alone decides.
    Release(c.up);
    // One more frame would reveal a click that arrives late or twice.
    engine->Step(1.0 / 60.0);
    EXPECT_EQ(clicksA, c.a) << c.name;
    EXPECT_EQ(clicksB, c.b) << c.name;
  }
}

TEST_F(ButtonTest, ClickHappensOnReleaseNotOnPress) {
  int clicks = 0;
  Button& b = MakeButton("B", {}, clicks);
  Press(Centre(b));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(b.IsPressed());
  // The event system remembers the pressed button between frames, which lets it compare the
  // release with the press.
  EXPECT_EQ(EventSystem::Current()->PressedButton(), &b);
  Release(Centre(b));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(EventSystem::Current()->PressedButton(), nullptr);
}

TEST_F(ButtonTest, IgnoresClicksWhileNotInteractable) {
  int clicks = 0;
  Button& b = MakeButton("Next", {}, clicks);
  b.interactable = false;
  Tap(Centre(b));
  EXPECT_EQ(clicks, 0);
  // Calling Click directly obeys the same rule as the pointer and reports the refusal by returning
  // false.
  EXPECT_FALSE(b.Click());
  EXPECT_TRUE(b.IsDisabled());
  b.interactable = true;
  Tap(Centre(b));
  EXPECT_EQ(clicks, 1);
  // Becoming non-interactable between press and release cancels the click.
  Press(Centre(b));
  b.interactable = false;
  Release(Centre(b));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FrontMostOfOverlappingButtonsWins) {
  int back = 0, front = 0, child = 0, other = 0;
  Button& backButton = MakeButton("Back", {.sizeDelta = {400, 400}}, back);
  MakeButton("Child", {.sizeDelta = {200, 200}}, child, &backButton.Owner());
  Button& frontButton = MakeButton("Front", {.sizeDelta = {100, 100}}, front);
  Tap(Centre(frontButton));
  EXPECT_EQ(front, 1) << "a later sibling is in front of an earlier one and its children";
  EXPECT_EQ(back + child, 0);
  // Around x = 540, Back reaches 200 pixels to each side, Child 100 and Front 50. An offset of 80
  // therefore misses Front but hits Child, and 150 hits Back alone.
  Tap(Centre(frontButton) + Vec2(80, 0));
  EXPECT_EQ(child, 1) << "a child is in front of its parent";
  Tap(Centre(frontButton) + Vec2(150, 0));
  EXPECT_EQ(back, 1);

  // A second canvas with a higher sorting order is in front of the first.
  GameObject& overlay = Scene().CreateObject("Overlay");
  overlay.AddComponent<Canvas>().sortingOrder = 1;
  MakeButton("Cover", {.sizeDelta = {1000, 1000}}, other, &overlay);
  canvas->sortingOrder = 0;
  // The overlay has order 1 against 0, so its button covers everything on the first canvas,
  // whatever the sibling order there.
  Tap(Centre(frontButton));
  EXPECT_EQ(other, 1);
  EXPECT_EQ(front, 1);
  // Raising the first canvas above the overlay hands the same point back to Front, so the current
  // order counts and not the order of creation.
  canvas->sortingOrder = 2;
  Tap(Centre(frontButton));
  EXPECT_EQ(front, 2);
}

TEST_F(ButtonTest, InactiveButtonsAreNotHit) {
  int back = 0, front = 0;
  MakeButton("Back", {.sizeDelta = {300, 300}}, back);
  GameObject& panel = MakeRect("Panel", {.sizeDelta = {300, 300}});
  Button& frontButton = MakeButton("Front", {.sizeDelta = {300, 300}}, front, &panel);
  // The centre is taken while the button is visible and reused for the taps made while it is
  // hidden.
  const Vec2 centre = Centre(frontButton);
  frontButton.Owner().SetActive(false);
  Tap(centre);
  EXPECT_EQ(back, 1);
  frontButton.Owner().SetActive(true);
  // The button itself is active again here; only its parent is off.
  panel.SetActive(false);
  Tap(centre);
  EXPECT_EQ(back, 2) << "a hidden parent hides its buttons";
  panel.SetActive(true);
  Tap(centre);
  EXPECT_EQ(front, 1);
  frontButton.SetEnabled(false);
  // Both switches are needed: an image that is still a raycast target would take the press itself
  // and keep it from Back.
  frontButton.Owner().GetComponent<Image>()->raycastTarget = false;
  Tap(centre);
  EXPECT_EQ(back, 3) << "a disabled button without a target image is not hit";
}

TEST_F(ButtonTest, NonInteractableOrPlainImagesBlockWhatIsBehind) {
  int back = 0, front = 0;
  Button& backButton = MakeButton("Back", {.sizeDelta = {300, 300}}, back);
  Button& frontButton = MakeButton("Front", {.sizeDelta = {300, 300}}, front);
  frontButton.interactable = false;
  Tap(Centre(backButton));
  EXPECT_EQ(back + front, 0);
  // Front is taken out of the way so that only the plain panel image can block the next tap.
  frontButton.Owner().SetActive(false);
  GameObject& panel = MakeRect("Panel", {.sizeDelta = {300, 300}});
  panel.AddComponent<Image>();
  Tap(Centre(backButton));
  EXPECT_EQ(back, 0) << "a panel image swallows the press";
  panel.GetComponent<Image>()->raycastTarget = false;
  Tap(Centre(backButton));
  EXPECT_EQ(back, 1);
}

TEST_F(ButtonTest, PressOnALabelClicksItsButton) {
  int clicks = 0;
  Button& b = MakeButton("Buy", {.sizeDelta = {300, 120}}, clicks);
  GameObject& label = MakeRect("Label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, &b.Owner());
  label.AddComponent<Text>().raycastTarget = true;
  // The raycast reports the label, the front-most target, while ButtonAt goes on from it to the
  // button on its parent. The press uses that second answer.
  EXPECT_EQ(RaycastUI(Scene(), Centre(b)), &label);
  EXPECT_EQ(ButtonAt(Scene(), Centre(b)), &b);
  Tap(Centre(b));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HandlersRunInOrderOverASnapshot) {
  std::string log;
  GameObject& o = MakeRect("B", {});
  o.AddComponent<Image>();
  Button& b = o.AddComponent<Button>();
  int second = 0;
  // This handler reads second by reference. The id is assigned below, before the first tap, so the
  // removal finds the right handler.
  b.AddListener([&] {
    log += "1";
    b.AddListener([&] { log += "late"; });
    b.RemoveListener(second);
  });
  second = b.AddListener([&] { log += "2"; });
  b.AddListener([&] { log += "3"; });
  Tap(Centre(b));
  // The removed handler still runs and the new one does not, because the list was fixed when the
  // click began.
  EXPECT_EQ(log, "123");
  log.clear();
  Tap(Centre(b));
  EXPECT_EQ(log, "13late") << "the handler added during the first click runs from the second on";
  // The second click added another late handler, and removing the same id again changed nothing.
  // That leaves handlers 1 and 3 and two late ones.
  EXPECT_EQ(b.ListenerCount(), 4u);
  b.RemoveAllListeners();
  // If the first handler still ran, it would add a listener and the count below would not be 0.
  Tap(Centre(b));
  EXPECT_EQ(b.ListenerCount(), 0u);
}

TEST_F(ButtonTest, CopiedButtonHasNoHandlers) {
  int clicks = 0;
  Button& b = MakeButton("B", {}, clicks);
  b.interactable = false;
  // Settings such as interactable are copied but handlers are not, so a copy cannot trigger
  // actions registered on the original.
  Button copy(b);
  EXPECT_EQ(copy.ListenerCount(), 0u);
  EXPECT_FALSE(copy.interactable);
}

TEST_F(ButtonTest, PointerOverUiFollowsTargets) {
  int clicks = 0;
  Button& b = MakeButton("B", {.sizeDelta = {200, 200}}, clicks);
  Move(Centre(b));
  EXPECT_TRUE(PointerOverUI());
  // This point is on the canvas but outside the button's 200 x 200 area: the bare canvas does not
  // count as UI under the pointer.
  Move(Vec2(10, 10));
  EXPECT_FALSE(PointerOverUI());
  b.Owner().SetActive(false);
  Move(Centre(b));
  EXPECT_FALSE(PointerOverUI());
}

TEST_F(ButtonTest, AHiddenOrDisabledCanvasTakesItsUiAway) {
  int clicks = 0;
  Button& b = MakeButton("B", {}, clicks);
  const Vec2 centre = Centre(b);
  UiDrawList list;
  canvas->SetEnabled(false);
  Tap(centre);
  CollectDrawList(Scene(), list);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(list.empty());
  // The canvas is enabled again before its object is deactivated, so each switch is tested alone.
  canvas->SetEnabled(true);
  canvasObject->SetActive(false);
  Tap(centre);
  CollectDrawList(Scene(), list);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(list.empty());
  canvasObject->SetActive(true);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OnlyTheFirstEventSystemWorks) {
  int clicks = 0;
  Button& b = MakeButton("B", {}, clicks);
  EventSystem* first = EventSystem::Current();
  Scene().CreateObject("Second").AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), first);
  Tap(Centre(b));
  EXPECT_EQ(clicks, 1) << "one click, not one per event system";
  // With the first one inactive the second takes over. The tap that follows proves it, since a
  // null Current would also pass the inequality check.
  first->Owner().SetActive(false);
  EXPECT_NE(EventSystem::Current(), first);
  Tap(Centre(b));
  EXPECT_EQ(clicks, 2);
}

// --- draw list -----------------------------------------------------------

using UiDrawListTest = UiFixture;

TEST_F(UiDrawListTest, ListsVisibleItemsBackToFrontInScreenPixels) {
  // The scale is 0.5 here, so the expected pixel values are half the canvas values.
  Input::SetScreenSize(Vec2(540.0f, 960.0f));
  GameObject& panel = MakeRect("Panel", {.sizeDelta = {800, 600}});
  panel.AddComponent<Image>().color = Vec4(0, 0, 1, 1);
  Text& title = panel.AddComponent<Text>();
  title.text = "Lv.7";
  title.fontSize = 40.0f;
  GameObject& icon = MakeRect("Icon", {.sizeDelta = {100, 100}}, &panel);
  icon.AddComponent<Image>().sprite = "circle";
  // This object and the next three must each stay out of the list for a different reason:
  // inactive, image disabled, scaled to zero, and not under a canvas.
  GameObject& hidden = MakeRect("Hidden", {}, &panel);
  hidden.AddComponent<Image>();
  hidden.SetActive(false);
  GameObject& off = MakeRect("Off", {});
  off.AddComponent<Image>().SetEnabled(false);
  GameObject& shrunk = MakeRect("Shrunk", {});
  shrunk.AddComponent<Image>();
  shrunk.GetTransform().SetLocalScale(Vec3(0.0f));
  GameObject& outside = Scene().CreateObject("NotUnderCanvas");
  outside.AddComponent<RectTransform>();
  outside.AddComponent<Image>();

  UiDrawList list;
  list.push_back(UiDrawItem{});  // filling clears first
  CollectDrawList(Scene(), list);
  // An assertion that ends the test is used because the lines below index into the list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, UiDrawKind::Rect);
  EXPECT_EQ(list[0].color, Vec4(0, 0, 1, 1));
  // The panel spans 140 to 940 by 660 to 1260 in canvas units, which halves to 70 to 470 by 330 to
  // 630.
  ExpectNear(list[0].min, Vec2(70, 330), 1e-2f);
  ExpectNear(list[0].max, Vec2(470, 630), 1e-2f);
  // A parent's image comes first, then its text, then its children, so the label is painted over
  // its own background.
  EXPECT_EQ(list[1].kind, UiDrawKind::Text);
  EXPECT_EQ(list[1].text, "Lv.7");
  EXPECT_NEAR(list[1].fontSize, 20.0f, 1e-4f);
  EXPECT_EQ(list[2].sprite, "circle");
  ExpectNear(list[2].max - list[2].min, Vec2(50, 50), 1e-2f);
}

TEST_F(UiDrawListTest, ButtonsAreTintedWhenPressedOrDisabled) {
  int clicks = 0;
  Button& b = MakeButton("B", {}, clicks);
  b.Owner().GetComponent<Image>()->color = Vec4(1, 0.5f, 1, 1);
  UiDrawList list;
  CollectDrawList(Scene(), list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].color, Vec4(1, 0.5f, 1, 1));

  Press(Centre(b));
  CollectDrawList(Scene(), list);
  // The tint is multiplied into the listed colour, component by component. The image's own colour
  // stays unchanged, as the untinted result after the slide shows.
  EXPECT_EQ(list[0].color, Vec4(1, 0.5f, 1, 1) * b.pressedColor);
  Move(Vec2(5, 5));
  CollectDrawList(Scene(), list);
  EXPECT_EQ(list[0].color, Vec4(1, 0.5f, 1, 1)) << "not pressed-looking once the pointer slid off";
  // Releasing off the button ends the press, so the disabled tint is checked with no press left
  // over.
  Release(Vec2(5, 5));

  b.interactable = false;
  // No frame is needed, because the list is built from the button's state at the time of the call.
  CollectDrawList(Scene(), list);
  EXPECT_EQ(list[0].color, Vec4(1, 0.5f, 1, 1) * b.disabledColor);
}

TEST_F(UiDrawListTest, RotationComesFromTheTransform) {
  GameObject& coin = MakeRect("Coin", {.sizeDelta = {80, 40}});
  coin.AddComponent<Image>();
  coin.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 30));
  UiDrawList list;
  CollectDrawList(Scene(), list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].rotationDegrees, 30.0f, 1e-3f);
  // The item keeps the unrotated rectangle and gives the angle separately, unlike ScreenRectOf,
  // whose box grows or swaps sides with the turn. Whoever draws it must turn it about its centre.
  ExpectNear(list[0].max - list[0].min, Vec2(80, 40), 1e-2f, "size before the turn");
  ExpectNear((list[0].min + list[0].max) * 0.5f, Vec2(540, 960), 1e-2f);
}

}  // namespace

#include "game/Manager/RaySelectionManager.h"

#include <gtest/gtest.h>

#include "BeltTestScene.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "game/Interfaces/ISelectable.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

// Stands in for a food item: counts the calls the selection makes.
class FakeSelectable : public engine::Component, public ISelectable {
 public:
  void ISelect() override { ++picks; }
  void ISelected() override { ++sends; }
  void INotSelected() override { ++cancels; }
  int picks = 0;
  int sends = 0;
  int cancels = 0;
};

// A camera 10 above the origin looking down, items on layer 8 on the floor,
// one slot (free unless a test locks it), and the selection manager.
class RaySelectionManagerTest : public testing::BeltTestScene {
 protected:
  void SetUp() override {
    BeltTestScene::SetUp();
    engine::GameObject& cam = Scene().CreateObject("Main Camera");
    cam.SetTag(TagHolder::MainCamera_Tag);
    cam.GetTransform().SetPosition({0, 10, 0});
    cam.GetTransform().SetEulerAngles({90, 0, 0});
    camera = &cam.AddComponent<engine::Camera>();

    slots = &Scene().CreateObject("SlotManager").AddComponent<SlotManager>();
    slot = &Scene().CreateObject("Slot").AddComponent<Slot>();
    slot->point.Reset(&slot->GetTransform());
    slots->allSlot.emplace_back(slot);

    selection = &Scene().CreateObject("RaySelectionManager").AddComponent<RaySelectionManager>();
    a = &MakeTarget("A", {-2, 0, 0});
    b = &MakeTarget("B", {2, 0, 0});
    Frames(1);
  }

  FakeSelectable& MakeTarget(const char* name, engine::Vec3 at, int layer = testing::kItemLayer) {
    engine::GameObject& o = Scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>();
    return o.AddComponent<FakeSelectable>();
  }

  engine::Vec2 Over(const engine::Component& c) const {
    const engine::Vec3 p = camera->WorldToScreenPoint(c.GetTransform().Position());
    return {p.x, p.y};
  }
  engine::Vec2 OverNothing() const {
    const engine::Vec3 p = camera->WorldToScreenPoint({0, 0, 4});
    return {p.x, p.y};
  }

  void Down(engine::Vec2 p) {
    engine::Input::QueueDown(p);
    Frames(1);
  }
  void Move(engine::Vec2 p) {
    engine::Input::QueueMove(p);
    Frames(1);
  }
  void Up(engine::Vec2 p) {
    engine::Input::QueueUp(p);
    Frames(1);
  }
  engine::Transform* Held() const { return selection->currentBaggage.Get(); }

  engine::Camera* camera = nullptr;
  SlotManager* slots = nullptr;
  Slot* slot = nullptr;
  RaySelectionManager* selection = nullptr;
  FakeSelectable* a = nullptr;
  FakeSelectable* b = nullptr;
};

TEST_F(RaySelectionManagerTest, DefaultMaskIsTheItemsLayer) {
  RaySelectionManager fresh;
  EXPECT_EQ(fresh.layerMask, 1u << 8);
  EXPECT_TRUE(fresh.canSelect);
}

TEST_F(RaySelectionManagerTest, TouchPicksAndReleaseSends) {
  Down(Over(*a));
  EXPECT_EQ(a->picks, 1);
  EXPECT_EQ(Held(), &a->GetTransform());
  Frames(5);  // holding still on the item: nothing more
  EXPECT_EQ(a->picks, 1);
  EXPECT_EQ(a->cancels, 0);
  Up(Over(*a));
  EXPECT_EQ(a->sends, 1);
  EXPECT_EQ(Held(), nullptr);
  EXPECT_EQ(b->picks + b->sends + b->cancels, 0);
}

TEST_F(RaySelectionManagerTest, QuickTapPicksThenSendsInTheNextFrame) {
  engine::Input::QueueDown(Over(*a));
  engine::Input::QueueUp(Over(*a));
  Frames(1);
  EXPECT_EQ(a->picks, 1);
  EXPECT_EQ(a->sends, 0);
  Frames(1);
  EXPECT_EQ(a->sends, 1);
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(RaySelectionManagerTest, SlidingToAnotherItemCancelsThenPicksItNextFrame) {
  Down(Over(*a));
  Move(Over(*b));
  EXPECT_EQ(a->cancels, 1);
  EXPECT_EQ(b->picks, 0) << "not in the frame of the cancel";
  EXPECT_EQ(Held(), nullptr);
  Frames(1);
  EXPECT_EQ(b->picks, 1);
  EXPECT_EQ(Held(), &b->GetTransform());
}

TEST_F(RaySelectionManagerTest, TouchOnEmptySpaceThenSlidingOntoAnItemPicksIt) {
  Down(OverNothing());
  Frames(3);
  EXPECT_EQ(Held(), nullptr);
  Move(Over(*a));
  EXPECT_EQ(a->picks, 1);
  EXPECT_EQ(Held(), &a->GetTransform());
}

TEST_F(RaySelectionManagerTest, SlidingOffEveryObjectCancels) {
  Down(Over(*a));
  Move(OverNothing());
  EXPECT_EQ(a->cancels, 1);
  EXPECT_EQ(Held(), nullptr);
  Up(OverNothing());
  EXPECT_EQ(a->sends, 0);
}

TEST_F(RaySelectionManagerTest, ReleaseOverAnotherItemSendsTheHeldOne) {
  Down(Over(*a));
  // Move and release within one frame: the ray meets B only in the release frame.
  engine::Input::QueueMove(Over(*b));
  engine::Input::QueueUp(Over(*b));
  Frames(1);
  EXPECT_EQ(a->sends, 1);
  EXPECT_EQ(a->cancels, 0);
  EXPECT_EQ(b->picks + b->sends, 0);
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(RaySelectionManagerTest, PointerRestingOverEmptySpaceAfterTheTouchCancels) {
  Down(Over(*a));
  Up(Over(*a));  // sent: nothing held
  Down(Over(*b));
  EXPECT_EQ(b->picks, 1);
  // The held item is cancelled once the ray meets nothing, touch or no touch.
  slot->isLock = true;
  Up(OverNothing());
  slot->isLock = false;
  Frames(1);
  EXPECT_EQ(b->cancels, 1);
  EXPECT_EQ(b->sends, 0);
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(RaySelectionManagerTest, NoFreeSlotFreezesTheSelection) {
  slot->isLock = true;
  Down(Over(*a));
  EXPECT_EQ(a->picks, 0) << "a touch does nothing";
  Up(Over(*a));
  slot->isLock = false;
  Down(Over(*a));
  ASSERT_EQ(a->picks, 1);
  slot->isLock = true;
  Move(OverNothing());
  Up(OverNothing());
  Frames(5);
  EXPECT_EQ(a->cancels + a->sends, 0) << "a held item stays held";
  EXPECT_EQ(Held(), &a->GetTransform());
}

TEST_F(RaySelectionManagerTest, RampItemsCannotBeTouched) {
  FakeSelectable& ramp = MakeTarget("Ramp", {0, 0, -3});
  ramp.Owner().AddComponent<engine::spline::SplineFollower>();
  Down(Over(ramp));
  EXPECT_EQ(ramp.picks, 0);
  Up(Over(ramp));
  // Sliding the held pointer onto a ramp item and releasing there changes nothing.
  Down(Over(*a));
  Move(Over(ramp));
  EXPECT_EQ(a->cancels, 0);
  Up(Over(ramp));
  EXPECT_EQ(a->sends, 0);
  EXPECT_EQ(Held(), &a->GetTransform());
  EXPECT_EQ(ramp.picks + ramp.sends + ramp.cancels, 0);
}

TEST_F(RaySelectionManagerTest, CanSelectFalseFreezesUntilItIsTrueAgain) {
  selection->canSelect = false;
  Down(Over(*a));
  EXPECT_EQ(a->picks, 0);
  Up(Over(*a));
  selection->canSelect = true;
  Down(Over(*a));
  ASSERT_EQ(a->picks, 1);
  selection->canSelect = false;
  Move(OverNothing());
  Up(OverNothing());
  EXPECT_EQ(a->cancels + a->sends, 0);
  EXPECT_EQ(Held(), &a->GetTransform());
  selection->canSelect = true;
  Frames(1);
  EXPECT_EQ(a->cancels, 1) << "the ray now meets nothing";
}

TEST_F(RaySelectionManagerTest, RayMeetsOnlyTheMaskedLayers) {
  // A board on layer 0 between the camera and A does not stop the ray.
  engine::GameObject& board = Scene().CreateObject("Board");
  board.GetTransform().SetPosition({-1.4f, 3, 0});  // on the line from the camera to A
  board.AddComponent<engine::BoxCollider>();
  Down(Over(*a));
  EXPECT_EQ(a->picks, 1);
  Up(Over(*a));
  // With the board's layer in the mask it is hit, and it is not an item: nothing is picked.
  selection->layerMask |= 1u;
  Down(Over(*a));
  EXPECT_EQ(a->picks, 1);
  EXPECT_EQ(Held(), nullptr);
}

TEST_F(RaySelectionManagerTest, DestroyedHeldItemIsForgotten) {
  Down(Over(*a));
  engine::Destroy(a->Owner());
  Frames(1);
  EXPECT_EQ(Held(), nullptr);
  Move(Over(*b));
  EXPECT_EQ(b->picks, 1);
}

}  // namespace
}  // namespace Brindle

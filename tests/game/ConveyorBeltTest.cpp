/*
 * Checks an item's road from the level's queues to the ramp, onto a belt segment and into a slot.
 * LevelManager holds two queues, baggageList and otherBaggageList; SpawnBaggage takes a kind from
 * one of them and adds the new item to allRampBaggage, and an item that has stepped onto the belt
 * is a child of its segment. The first group of tests sets up that shared state by hand and calls
 * the belt directly, so queues, speeds and ramp contents must be in place before each spawn. The
 * later groups let time run, first on a small built scene with a floor and then on the authored
 * game scene, and finish with a tap.
 */
#include "game/General/ConveyorBelt.h"

#include <gtest/gtest.h>

#include "BeltTestScene.h"
#include "SceneFixture.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/SO/LevelDataSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

using Kinds = std::vector<BaggageType>;

// Gives each test a template for every baggage kind and a level manager whose queues it can fill
// directly.
class ConveyorBeltTest : public testing::BeltTestScene {
 protected:
  // The base scene has to exist before templates and the manager are created in it. Templates
  // cover all kinds because a spawned item is a clone of its kind's template, as the name
  // "Donut(Clone)" below shows.
  void SetUp() override {
    BeltTestScene::SetUp();
    for (BaggageType k : kAllBaggageKinds) MakeItemTemplate(k);
    level = &MakeLevelManager();
  }

  // The result is dereferenced unchecked, so the object must be live and carry a follower, as belt
  // segments do.
  static engine::spline::SplineFollower& FollowerOf(const engine::Ref<engine::GameObject>& o) {
    return *o->GetComponent<engine::spline::SplineFollower>();
  }

  /// Takes every ramp item away (as if each had stepped onto the belt).
  void ClearRamp(ConveyorBelt& belt) {
    // Emptying the list matters as much as destroying the items: the belt's room on the ramp is
    // judged by this list, and three entries block the next spawn.
    for (auto& item : belt.allRampBaggage) engine::Destroy(*item);
    belt.allRampBaggage.clear();
  }

  LevelManager* level = nullptr;
};

TEST_F(ConveyorBeltTest, RegenerateSpacesSegmentsEvenlyAlongThePath) {
  ConveyorBelt& belt = MakeBelt(4);
  ASSERT_EQ(belt.allConveyor.size(), 4u);
  // The loop is 20 long, so four segments stand 20 / 4 = 5 apart. Segment i sits at (i + 1) * 5,
  // which puts the first at 5 and not at 0.
  const double expected[] = {5.0, 10.0, 15.0, 20.0};
  for (size_t i = 0; i < 4; ++i) {
    engine::GameObject& s = *belt.allConveyor[i];
    EXPECT_NEAR(FollowerOf(belt.allConveyor[i]).Distance(), expected[i], 1e-4) << i;
    EXPECT_EQ(s.GetTransform().Parent(), belt.conveyorParent.Get());
    EXPECT_EQ(s.Name(), "Conveyor(Clone)");
    EXPECT_EQ(FollowerOf(belt.allConveyor[i]).Path(), belt.conveyorSpline.Get());
  }
  // The last segment sits at the full length: the start of the closed loop.
  EXPECT_TRUE(Near(belt.allConveyor[3]->GetTransform().Position(), {5, 0, -10}));
  EXPECT_TRUE(Near(belt.allConveyor[0]->GetTransform().Position(), {5, 0, -5}));
}

// Regenerating adds to what is there: 3 segments and 3 more make 6. A caller who wants a fresh
// belt must reset first. Reset empties both the list and the parent's children, with no frame
// needed in between.
TEST_F(ConveyorBeltTest, RegenerateTwiceBuildsTwoSetsAndResetRemovesThem) {
  ConveyorBelt& belt = MakeBelt(3);
  belt.RegenerateConveyor();
  EXPECT_EQ(belt.allConveyor.size(), 6u);
  EXPECT_EQ(belt.conveyorParent->ChildCount(), 6u);
  belt.ResetConveyor();
  EXPECT_TRUE(belt.allConveyor.empty());
  EXPECT_EQ(belt.conveyorParent->ChildCount(), 0u);
}

// The speed is read from the first segment at the time of the call, so a change to that follower
// shows at once. An empty belt gives 0, the same as a stopped one.
TEST_F(ConveyorBeltTest, BeltSpeedIsTheFirstSegmentsFollowSpeed) {
  ConveyorBelt& belt = MakeBelt(4, 1.5f);
  EXPECT_FLOAT_EQ(belt.BeltSpeed(), 1.5f);
  FollowerOf(belt.allConveyor[0]).followSpeed = 0.0f;
  EXPECT_FLOAT_EQ(belt.BeltSpeed(), 0.0f);
  belt.ResetConveyor();
  EXPECT_FLOAT_EQ(belt.BeltSpeed(), 0.0f) << "no segment reads as stopped";
}

TEST_F(ConveyorBeltTest, AdmissionRules) {
  struct Case {
    const char* name;
    int rampItems;
    bool stopped;
    bool fillerEmpty;
    bool allOccupied;
    bool expected;
  };
  // Every refused row differs from "open" in one condition, so each rule is shown to be enough by
  // itself. Two and three ramp items mark the border: a third may join, a fourth may not.
  const Case cases[] = {
      {"open", 0, false, false, false, true},
      {"two on the ramp", 2, false, false, false, true},
      {"ramp full", 3, false, false, false, false},
      {"belt stopped", 0, true, false, false, false},
      {"filler used up", 0, false, true, false, false},
      {"every segment occupied", 0, false, false, true, false},
  };
  ConveyorBelt& belt = MakeBelt(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One belt serves all the rows, so ramp, speed and queues are set anew on each pass; leftovers
    // from the row before would otherwise decide the result.
    belt.allRampBaggage.clear();
    // Bare objects will do here, since only the number of entries counts.
    for (int i = 0; i < c.rampItems; ++i) belt.allRampBaggage.emplace_back(&Scene().CreateObject("rampItem"));
    FollowerOf(belt.allConveyor[0]).followSpeed = c.stopped ? 0.0f : 1.0f;
    // The level queue holds a Burger in every row, so the "filler used up" row shows that an empty
    // otherBaggageList stops spawning even with a level item waiting.
    level->otherBaggageList = c.fillerEmpty ? Kinds{} : Kinds{BaggageType::Pie};
    level->baggageList = {BaggageType::Burger};
    std::vector<engine::GameObject*> riders;
    if (c.allOccupied) {
      for (auto& s : belt.allConveyor) {
        auto& rider = Scene().CreateObject("rider");
        // A segment counts as occupied when its transform has a child, so parenting a plain object
        // to it is enough.
        rider.GetTransform().SetParent(&s->GetTransform());
        riders.push_back(&rider);
      }
    }
    EXPECT_EQ(belt.CanSpawnBaggage(), c.expected);
    // Counted after the CanSpawnBaggage call, so the comparison covers SpawnBaggage alone and
    // shows that it applies the same rules itself, without relying on its caller to ask first.
    const size_t objects = Scene().ObjectCount();
    belt.SpawnBaggage();
    const bool spawned = Scene().ObjectCount() > objects;
    EXPECT_EQ(spawned, c.expected);
    if (!c.expected) {
      EXPECT_EQ(level->baggageList.size(), 1u) << "queues untouched";
      EXPECT_EQ(level->otherBaggageList.size(), c.fillerEmpty ? 0u : 1u);
    }
    // Detaching the riders frees the segments again for whichever row comes next.
    for (auto* r : riders) r->GetTransform().SetParent(nullptr);
  }
}

TEST_F(ConveyorBeltTest, OneFreeSegmentIsEnough) {
  ConveyorBelt& belt = MakeBelt(4);
  level->otherBaggageList = {BaggageType::Pie};
  // Fills segments 0 to 2 of 4 and leaves the last one free. Writing i + 1 on the left avoids
  // subtracting from an unsigned size.
  for (size_t i = 0; i + 1 < belt.allConveyor.size(); ++i) {
    Scene().CreateObject("rider").GetTransform().SetParent(&belt.allConveyor[i]->GetTransform());
  }
  EXPECT_TRUE(belt.CanSpawnBaggage());
}

TEST_F(ConveyorBeltTest, SpawnPutsTheNextKindOnTheRamp) {
  ConveyorBelt& belt = MakeBelt(4);
  // A ratio of 100 removes chance from the choice of queue, so the front entry, Donut, must come
  // out while Cake and the filler stay.
  level->mainBaggageRatio = 100;
  level->baggageList = {BaggageType::Donut, BaggageType::Cake};
  level->otherBaggageList = {BaggageType::Pie};
  belt.SpawnBaggage();
  ASSERT_EQ(belt.allRampBaggage.size(), 1u);
  engine::GameObject& item = *belt.allRampBaggage[0];
  EXPECT_EQ(item.Name(), "Donut(Clone)");
  EXPECT_EQ(item.GetComponent<Baggage>()->baggageType, BaggageType::Donut);
  EXPECT_EQ(level->baggageList, Kinds{BaggageType::Cake});
  EXPECT_EQ(level->otherBaggageList, Kinds{BaggageType::Pie});
  // A ramp item has no parent; it gains one only when it boards a segment.
  EXPECT_EQ(item.GetTransform().Parent(), nullptr);

  auto* follower = item.GetComponent<engine::spline::SplineFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->Path(), belt.rampSpline.Get());
  // With rotation left to the path, the follower would overwrite the pose in which the item is
  // laid down.
  EXPECT_FALSE(follower->applyRotation);
  EXPECT_EQ(follower->endBehavior, engine::spline::EndBehavior::Stop);
  EXPECT_TRUE(Near(item.GetTransform().Position(), {0, 0, 5})) << "at the ramp's start";
  EXPECT_TRUE(Near(item.GetTransform().Up(), {1, 0, 0})) << "laid on its side, up along the ramp";
  EXPECT_FLOAT_EQ(item.GetComponent<BaggageRay>()->speed, 2.0f);
}

TEST_F(ConveyorBeltTest, RampItemsTravelToTheEndAndWaitThere) {
  ConveyorBelt& belt = MakeBelt(4);
  // With the belt object moved to z = -50, an item found at (0, 0, 5) can only have been placed
  // there by the ramp's path.
  belt.GetTransform().SetPosition({0, 0, -50});  // spawn position differs from the ramp start
  level->otherBaggageList = {BaggageType::Pie};
  belt.SpawnBaggage();
  ASSERT_EQ(belt.allRampBaggage.size(), 1u);
  engine::GameObject& item = *belt.allRampBaggage[0];
  const engine::Vec3 up = item.GetTransform().Up();
  EXPECT_TRUE(Near(item.GetTransform().Position(), {0, 0, 5}));
  // The trip takes 5 / 2 = 2.5 seconds plus the 0.2 wait, so 5 seconds leave a good margin and the
  // item is seen waiting at the end, not passing through.
  StepSeconds(5.0);  // ramp of 5 at speed 2, after the ray's 0.2 s clear wait
  auto* follower = item.GetComponent<engine::spline::SplineFollower>();
  EXPECT_DOUBLE_EQ(follower->Percent(), 1.0);
  EXPECT_TRUE(Near(item.GetTransform().Position(), {5, 0, 5}));
  EXPECT_TRUE(Near(item.GetTransform().Up(), up)) << "the ramp does not turn the item";
}

TEST_F(ConveyorBeltTest, RatioPicksTheSourceQueue) {
  struct Case {
    int ratio;
    bool mainEmpty;
    int minFromMain;
    int maxFromMain;
  };
  // 200 spawns each: ratio 100 always takes the level's kinds (r is at most 99),
  // ratio 1 only when r is 0, and an empty main queue never.
  const Case cases[] = {{100, false, 200, 200}, {1, false, 0, 12}, {50, false, 70, 130}, {100, true, 0, 0}};
  ConveyorBelt& belt = MakeBelt(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    level->mainBaggageRatio = c.ratio;
    level->baggageList = c.mainEmpty ? Kinds{} : Kinds(300, BaggageType::Burger);
    // 300 entries outlast 200 spawns, so neither filled queue runs dry and changes the odds
    // midway.
    level->otherBaggageList = Kinds(300, BaggageType::Cake);
    for (int i = 0; i < 200; ++i) {
      belt.SpawnBaggage();
      // Without this the ramp would be full after three spawns and the other 197 calls would do
      // nothing.
      ClearRamp(belt);
    }
    // An empty main queue has size 0, and 300 - 0 would wrongly read as 300 items taken, so that
    // row is set to 0 directly.
    const int fromMain = c.mainEmpty ? 0 : 300 - static_cast<int>(level->baggageList.size());
    const int fromOther = 300 - static_cast<int>(level->otherBaggageList.size());
    EXPECT_EQ(fromMain + fromOther, 200);
    EXPECT_GE(fromMain, c.minFromMain);
    EXPECT_LE(fromMain, c.maxFromMain);
    Frames(1);
  }
}

// At ratio 100 the filler would never be drawn from, yet its being empty still stops the belt: the
// check on otherBaggageList comes before the choice of queue.
TEST_F(ConveyorBeltTest, NoSpawnOnceFillerIsUsedUpEvenWithLevelKindsLeft) {
  ConveyorBelt& belt = MakeBelt(4);
  level->mainBaggageRatio = 100;
  level->baggageList = {BaggageType::Burger, BaggageType::Burger};
  level->otherBaggageList = {};
  belt.SpawnBaggage();
  EXPECT_TRUE(belt.allRampBaggage.empty());
  EXPECT_EQ(level->baggageList.size(), 2u);
}

// A refused spawn is not remembered. After the restart one call yields one item, not two.
TEST_F(ConveyorBeltTest, StoppedBeltSpawnsAgainWhenItRuns) {
  ConveyorBelt& belt = MakeBelt(4);
  level->otherBaggageList = {BaggageType::Pie, BaggageType::Pie};
  for (auto& s : belt.allConveyor) FollowerOf(s).followSpeed = 0.0f;
  belt.SpawnBaggage();
  EXPECT_TRUE(belt.allRampBaggage.empty());
  for (auto& s : belt.allConveyor) FollowerOf(s).followSpeed = 1.0f;
  belt.SpawnBaggage();
  EXPECT_EQ(belt.allRampBaggage.size(), 1u);
}

// The road of an item under gravity: level start, ramp, a free segment, a ride
// resting on the belt's surface, then a tap that sends it to a slot.
class BeltRideTest : public testing::BeltTestScene {};

// Runs the whole road with gravity and a floor, then taps a rider. The belt is filled by time
// passing, with no direct call to SpawnBaggage.
TEST_F(BeltRideTest, ItemsStepFromTheRampOntoFreeSegmentsAndCanBeTapped) {
  for (BaggageType k : kAllBaggageKinds) MakeItemTemplate(k, 0.0f, true);
  ConveyorBelt& belt = MakeBelt(8, 1.0f);
  // A ramp ending on the loop's first edge (x = 5), at the height of an item resting on the surface.
  belt.rampSpline.Reset(&MakeRampPath({0, 0.25f, -7.5f}, {5, 0.25f, -7.5f}));
  engine::GameObject& surface = Scene().CreateObject("BeltSurface");
  // The box is 1 high and centred at y = -0.5, so its top is at y = 0. Items resting on it are
  // expected at y = 0.25, the height at which the ramp ends.
  surface.GetTransform().SetPosition({7.5f, -0.5f, -7.5f});
  engine::BoxColliderDesc floor;
  floor.size = {20, 1, 20};
  surface.AddComponent<engine::BoxCollider>(floor);
  auto& level = Scene().CreateObject("LevelManager").AddComponent<LevelManager>();
  // With the ratio at 100 every item comes from baggageList, which is why the count further down
  // can ignore the filler.
  level.mainBaggageRatio = 100;

  StepSeconds(12.0);
  std::vector<Baggage*> riding;
  for (auto& segment : belt.allConveyor) {
    ASSERT_LE(segment->GetTransform().ChildCount(), 1u) << "one item per segment";
    if (segment->GetTransform().ChildCount() == 1) {
      auto* item = segment->GetTransform().GetChild(0)->Owner().GetComponent<Baggage>();
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->IsMoveBand());
      // On boarding, an item gives up its ramp follower and its ray; from then on it moves as the
      // segment's child.
      EXPECT_EQ(item->GetComponent<engine::spline::SplineFollower>(), nullptr);
      EXPECT_EQ(item->GetComponent<BaggageRay>(), nullptr);
      EXPECT_NEAR(item->GetTransform().Position().y, 0.25f, 0.06f) << "rests on the belt's surface";
      EXPECT_NEAR(item->GetTransform().LocalPosition().x, 0.0f, 0.1f) << "glided onto the centre";
      riding.push_back(item);
    }
  }
  ASSERT_GE(riding.size(), 3u);
  EXPECT_LE(belt.allRampBaggage.size(), 3u);
  // Nothing is lost or doubled: the nine level items are still queued, on the ramp or riding.
  EXPECT_EQ(level.baggageList.size() + riding.size() + belt.allRampBaggage.size(), 9u);

  // Tap the first riding item.
  engine::GameObject& cam = Scene().CreateObject("Main Camera");
  cam.SetTag(TagHolder::MainCamera_Tag);
  cam.GetTransform().SetPosition({7.5f, 15, -7.5f});
  // A pitch of 90 degrees from above the middle of the loop looks straight down on the riders.
  cam.GetTransform().SetEulerAngles({90, 0, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  auto& slots = Scene().CreateObject("SlotManager").AddComponent<SlotManager>();
  auto& slot = Scene().CreateObject("Slot").AddComponent<Slot>();
  slot.GetTransform().SetPosition({7.5f, 1, 2});
  slot.point.Reset(&slot.GetTransform());
  slots.allSlot.emplace_back(&slot);
  Scene().CreateObject("RaySelectionManager").AddComponent<RaySelectionManager>();
  // Gives the objects just added a frame before any input reaches them.
  Frames(1);
  engine::Ref<Baggage> target(riding[0]);
  // Projected after that frame because the rider keeps moving; an earlier screen point could miss
  // it.
  const engine::Vec3 screen = camera.WorldToScreenPoint(target->GetTransform().Position());
  // Press and release are queued at the same point with no frame between them, which makes a tap
  // and not a drag.
  engine::Input::QueueDown({screen.x, screen.y});
  engine::Input::QueueUp({screen.x, screen.y});
  Frames(2);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->isHaveSlot);
  EXPECT_EQ(slot.Baggage.Get(), target.Get());
  // Leaving the segment's transform also frees that segment for another item.
  EXPECT_EQ(target->GetTransform().Parent(), nullptr);
  StepSeconds(0.3);
  EXPECT_TRUE(Near(target->GetTransform().Position(), {7.5f, 1, 2}, 1e-3f));
}

// The authored game scene: the warm-up fills the belt from the ramp, and a tap
// on a riding item sends it to the slots.
class ConveyorBeltGameSceneTest : public testing::SceneFixture {};

TEST_F(ConveyorBeltGameSceneTest, WarmUpFillsTheBeltOneItemPerSegment) {
  LoadGame();
  StepSeconds(3.0);
  ConveyorBelt* belt = ConveyorBelt::Instance();
  LevelManager* level = LevelManager::Instance();
  ASSERT_NE(belt, nullptr);
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(belt->allConveyor.empty());
  size_t riding = 0;
  for (auto& segment : belt->allConveyor) {
    ASSERT_TRUE(segment);
    const size_t children = segment->GetTransform().ChildCount();
    ASSERT_LE(children, 1u);
    if (children == 0) continue;
    ++riding;
    engine::GameObject& item = segment->GetTransform().GetChild(0)->Owner();
    auto* baggage = item.GetComponent<Baggage>();
    ASSERT_NE(baggage, nullptr) << item.Name();
    EXPECT_TRUE(baggage->IsMoveBand());
    EXPECT_EQ(item.GetComponent<engine::spline::SplineFollower>(), nullptr);
    EXPECT_EQ(item.GetComponent<BaggageRay>(), nullptr);
  }
  EXPECT_GT(riding, 0u);
  EXPECT_LE(belt->allRampBaggage.size(), 3u);
  // Ramp items are the reverse of riders: no parent, and the follower still present.
  for (auto& item : belt->allRampBaggage) {
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetTransform().Parent(), nullptr);
    EXPECT_NE(item->GetComponent<engine::spline::SplineFollower>(), nullptr);
  }
  // Every item taken from the queues is on the ramp or on the belt.
  size_t authored = 100;  // the filler
  for (const auto& group : Assets::LevelData()->LevelFor(Data().levelCount)->LevelStickmanProperty) {
    // Each group adds three items per count, so a count of 2 adds 6 to the 100 filler items.
    authored += 3 * static_cast<size_t>(group.StickManCount);
  }
  // Authored items minus those left in both queues gives the number taken out, which must equal
  // the riders and ramp items counted above.
  EXPECT_EQ(authored - level->baggageList.size() - level->otherBaggageList.size(),
            riding + belt->allRampBaggage.size());
}

TEST_F(ConveyorBeltGameSceneTest, TapOnARidingItemSendsItToASlot) {
  LoadGame();
  StepSeconds(3.0);
  ConveyorBelt* belt = ConveyorBelt::Instance();
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(belt, nullptr);
  ASSERT_NE(camera, nullptr);
  const engine::Vec2 screen = engine::Input::ScreenSize();
  engine::Ref<Baggage> target;
  engine::Vec2 at{0.0f};
  for (auto& segment : belt->allConveyor) {
    if (segment->GetTransform().ChildCount() != 1) continue;
    auto* item = segment->GetTransform().GetChild(0)->Owner().GetComponent<Baggage>();
    const engine::Vec3 p = camera->WorldToScreenPoint(item->GetTransform().Position());
    // A positive z means in front of the camera. The margin of 50 pixels keeps the tap away from
    // the screen's edges, where an item may be partly out of view.
    if (p.z > 0 && p.x > 50 && p.y > 50 && p.x < screen.x - 50 && p.y < screen.y - 50) {
      target.Reset(item);
      at = {p.x, p.y};
      break;
    }
  }
  ASSERT_TRUE(target) << "no riding item in view";
  // No frame runs between choosing the point and queuing the tap, so the item is still where it
  // was measured.
  engine::Input::QueueDown(at);
  engine::Input::QueueUp(at);
  Frames(2);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->isHaveSlot);
  ASSERT_TRUE(target->CurrentSlot);
  // The link has to hold both ways: the item knows its slot, and that slot holds this item.
  EXPECT_EQ(target->CurrentSlot->Baggage.Get(), target.Get());
  EXPECT_EQ(target->GetTransform().Parent(), nullptr);
}

}  // namespace
}  // namespace Brindle

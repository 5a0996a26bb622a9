/*
 * Checks when BaggageRay copies its speed into the item's SplineFollower. The fixture starts the
 * follower at 0 and the ray at 2, so followSpeed shows whether the ray has acted. Tests put boxes
 * in the ray's way, step frames of 1/60 s and read followSpeed and Duration(), the clear time
 * gathered so far. The belt matters too: while its segments stand still, the ray holds its speed
 * back.
 */
#include "game/Baggage/BaggageRay.h"

#include <gtest/gtest.h>

#include "BeltTestScene.h"

namespace Brindle {
namespace {

// A ramp item facing +X (its up axis), with a follower at rest and a ray of speed 2.
class BaggageRayTest : public testing::BeltTestScene {
 protected:
  void SetUp() override {
    BeltTestScene::SetUp();
    belt = &MakeBelt(4);
    engine::GameObject& o = Scene().CreateObject("Item");
    o.GetTransform().SetPosition({0, 0, 40});
    // Pitch 90 turns local up to world +Z, then yaw 90 turns that to +X, the side on which Ahead
    // puts its boxes.
    o.GetTransform().SetEulerAngles({90, 90, 0});
    follower = &o.AddComponent<engine::spline::SplineFollower>();
    follower->followSpeed = 0.0f;
    ray = &o.AddComponent<BaggageRay>();
    ray->speed = 2.0f;
    item = &o;
  }

  /// A box 0.6 ahead of the item along its up axis (world +X).
  engine::GameObject& Ahead(const char* name, int layer = 0, bool trigger = false) {
    engine::GameObject& o = Scene().CreateObject(name);
    o.GetTransform().SetPosition(item->GetTransform().Position() + engine::Vec3(0.6f, 0, 0));
    o.SetLayer(layer);
    engine::BoxColliderDesc box;
    box.size = engine::Vec3(0.4f);
    box.isTrigger = trigger;
    o.AddComponent<engine::BoxCollider>(box);
    return o;
  }

  void StopBelt() {
    for (auto& s : belt->allConveyor) s->GetComponent<engine::spline::SplineFollower>()->followSpeed = 0.0f;
  }

  ConveyorBelt* belt = nullptr;
  engine::GameObject* item = nullptr;
  engine::spline::SplineFollower* follower = nullptr;
  BaggageRay* ray = nullptr;
};

TEST_F(BaggageRayTest, ClearRayAppliesSpeedOnlyAfterMoreThanAFifthOfASecond) {
  Frames(1);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f) << "not in the first frame";
  Frames(10);  // 11 frames: about 0.183 s
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f);
  EXPECT_GT(ray->Duration(), 0.15f);
  Frames(3);  // 14 frames: about 0.233 s
  EXPECT_FLOAT_EQ(follower->followSpeed, 2.0f);
  // The limit is passed in frame 12 or 13, so at most two frames, about 0.033 s, have gathered
  // since the reset.
  EXPECT_LT(ray->Duration(), 0.05f) << "reset after the clear-ray application";
}

TEST_F(BaggageRayTest, ClearFramesNeedNotBeConsecutive) {
  Frames(9);  // 0.15 s clear
  const float clear = ray->Duration();
  EXPECT_NEAR(clear, 0.15f, 1e-3f);
  // Layer 6 is needed here: a plain box on layer 0 would let the speed through at once and hide
  // the clear time under test.
  engine::GameObject& block = Ahead("Block", 6);
  Frames(30);  // a layer-6 object ahead: waits, and a hit never changes the clear time
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f);
  EXPECT_FLOAT_EQ(ray->Duration(), clear);
  block.SetActive(false);
  Frames(2);  // + 0.033 s: 0.183 s in all
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f);
  Frames(2);  // + 0.067 s: 0.217 s in all
  EXPECT_FLOAT_EQ(follower->followSpeed, 2.0f);
}

TEST_F(BaggageRayTest, WhatTheRayMeetsDecides) {
  struct Case {
    const char* name;
    bool conveyorTag;
    int children;
    int layer;
    bool applies;
  };
  // A tagged segment blocks with exactly one child; none or two let the speed through. Layer 6
  // outranks the tag, so even a free segment on it blocks.
  const Case cases[] = {
      {"free segment", true, 0, 0, true},
      {"occupied segment", true, 1, 0, false},
      {"segment with two children", true, 2, 0, true},
      {"layer-6 object", false, 0, 6, false},
      {"free segment on layer 6", true, 0, 6, false},
      {"any other object", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0.5 is neither the ray's 2 nor a stopped 0, and is set anew because an applying case leaves
    // 2 behind.
    follower->followSpeed = 0.5f;
    engine::GameObject& hit = Ahead("Hit", c.layer, c.conveyorTag);
    if (c.conveyorTag) hit.SetTag(TagHolder::Conveyor_Tag);
    for (int i = 0; i < c.children; ++i) {
      Scene().CreateObject("Child", &hit.GetTransform()).GetTransform().SetPosition({0, 50, 0});
    }
    // One frame is enough, as a hit decides at once without the clear-time wait.
    Frames(1);
    EXPECT_FLOAT_EQ(follower->followSpeed, c.applies ? 2.0f : 0.5f);
    EXPECT_FLOAT_EQ(ray->Duration(), 0.0f) << "a hit never counts as clear time";
    engine::Destroy(hit);
    eng->Step(0.0);  // flush the destroy without adding clear time
  }
}

TEST_F(BaggageRayTest, RayFollowsTheUpAxisAndHasLengthOne) {
  // Boxes beside the item and beyond the ray's reach do not count as hits.
  engine::GameObject& above = Scene().CreateObject("Above");
  above.GetTransform().SetPosition(item->GetTransform().Position() + engine::Vec3(0, 0.6f, 0));
  above.SetLayer(6);
  above.AddComponent<engine::BoxCollider>();
  engine::GameObject& far = Scene().CreateObject("Far");
  // The near face is at 1.6 - 0.2 = 1.4, past the ray's end at 1. On layer 6 a hit would hold the
  // speed at 0.
  far.GetTransform().SetPosition(item->GetTransform().Position() + engine::Vec3(1.6f, 0, 0));
  far.SetLayer(6);
  engine::BoxColliderDesc small;
  small.size = engine::Vec3(0.4f);
  far.AddComponent<engine::BoxCollider>(small);
  Frames(14);
  EXPECT_FLOAT_EQ(follower->followSpeed, 2.0f);
}

TEST_F(BaggageRayTest, StoppedBeltChangesNothing) {
  StopBelt();
  engine::GameObject& segment = Ahead("FreeSegment", 0, true);
  segment.SetTag(TagHolder::Conveyor_Tag);
  Frames(30);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f) << "hit case";
  segment.SetActive(false);
  Frames(30);
  EXPECT_FLOAT_EQ(follower->followSpeed, 0.0f) << "clear case";
  EXPECT_GT(ray->Duration(), 0.2f) << "the clear time keeps growing while stopped";
  // Restarting the first segment alone is enough for the ray to take the belt as running.
  belt->allConveyor[0]->GetComponent<engine::spline::SplineFollower>()->followSpeed = 1.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(follower->followSpeed, 2.0f) << "applies as soon as the belt runs";
}

TEST_F(BaggageRayTest, LeavesTheTimeStopSpeedWhileTheWayIsBlocked) {
  follower->followSpeed = 1.0f;  // what the time-stop joker leaves behind
  engine::GameObject& segment = Ahead("Occupied", 0, true);
  segment.SetTag(TagHolder::Conveyor_Tag);
  Scene().CreateObject("Rider", &segment.GetTransform()).GetTransform().SetPosition({0, 50, 0});
  Frames(60);
  EXPECT_FLOAT_EQ(follower->followSpeed, 1.0f);
}

}  // namespace
}  // namespace Brindle

// engine::render::Pose: how walking, carrying and puffs move parts.
#include <gtest/gtest.h>

#include "engine/render/Pose.h"

using namespace engine;
using namespace engine::render;

namespace {

// The capsule is centred on its position and 0.6 tall, so its ends lie 0.3 above and below that
// point.
ModelPart Limb(const char* role, Vec3 position) {
  ModelPart p;
  p.shape = Shape::Capsule;
  p.position = position;
  p.size = {0.2f, 0.6f, 0.2f};
  p.role = role;
  return p;
}

// Where the bottom end of a limb ends up.
Vec3 Foot(const PosedPart& posed, const ModelPart& part) {
  // The w of 1 lets the placement's translation apply as well as its rotation.
  return Vec3(posed.placement * Vec4(0.0f, -0.5f * part.size.y, 0.0f, 1.0f));
}

}  // namespace

TEST(Pose, StandingLeavesPartsWhereAuthored) {
  for (const char* role : {"legL", "armR", "body", "head", "", "tail"}) {
    ModelPart p = Limb(role, {0.1f, 0.4f, 0.0f});
    PosedPart posed = PosePart(p, PoseState{0.7f, 0.0f, 0.0f});
    // Column 3 of the matrix is its translation, the part's posed centre.
    EXPECT_NEAR(Vec3(posed.placement[3]).y, 0.4f, 1e-5f) << role;
    EXPECT_NEAR(Foot(posed, p).z, 0.0f, 1e-5f) << role;
    EXPECT_TRUE(posed.visible);
  }
}

TEST(Pose, LegsSwingOppositeAboutTheHip) {
  PoseState s;
  s.walkWeight = 1.0f;
  s.walkPhase = kPi / 2;  // full stride
  s.hipHeight = 0.7f;
  ModelPart left = Limb("legL", {-0.1f, 0.35f, 0});
  ModelPart right = Limb("legR", {0.1f, 0.35f, 0});
  Vec3 l = Foot(PosePart(left, s), left);
  Vec3 r = Foot(PosePart(right, s), right);
  // Without this check, legs that never moved would pass the mirror test below, as 0 equals -0.
  EXPECT_GT(std::fabs(l.z), 0.1f);
  EXPECT_NEAR(l.z, -r.z, 1e-5f);
  // The hip point itself does not move.
  Vec3 hip = Vec3(PosePart(left, s).placement * Vec4(0, 0.7f - 0.35f, 0, 1));
  // The leg's centre is at 0.35, so the hip at 0.7 is 0.35 up in the leg's own space, just beyond
  // the capsule's top.
  EXPECT_NEAR(hip.y, 0.7f, 1e-5f);
  EXPECT_NEAR(hip.z, 0.0f, 1e-5f);
}

TEST(Pose, CarryLiftsTheArmsForward) {
  ModelPart arm = Limb("armL", {-0.35f, 1.0f, 0});
  PoseState s;
  s.shoulderHeight = 1.26f;
  Vec3 down = Foot(PosePart(arm, s), arm);
  // Only the carry weight changes between the two poses, so any difference in the hand comes from
  // it.
  s.carryWeight = 1.0f;
  Vec3 carrying = Foot(PosePart(arm, s), arm);
  EXPECT_NEAR(down.z, 0.0f, 1e-5f);
  EXPECT_GT(carrying.z, 0.4f) << "the hand reaches forward, where the carried item sits";
  // The hanging hand is at 1.0 - 0.3 = 0.7, so carrying must bring it above 1.0.
  EXPECT_GT(carrying.y, down.y + 0.3f);
}

TEST(Pose, PuffsGrowFadeAndVanish) {
  ModelPart puff;
  puff.shape = Shape::Sphere;
  puff.position = {0.2f, 0.0f, 0.0f};
  puff.size = Vec3(0.2f);
  puff.role = "puff";
  PoseState early, late, over;
  early.age = 0.05f;
  late.age = kPuffSeconds * 0.8f;
  // The lifetime's end is exclusive: at exactly this age the puff is already hidden.
  over.age = kPuffSeconds;
  PosedPart a = PosePart(puff, early), b = PosePart(puff, late), c = PosePart(puff, over);
  EXPECT_GT(Vec3(b.placement[3]).x, Vec3(a.placement[3]).x);
  EXPECT_LT(b.alpha, a.alpha);
  EXPECT_FALSE(c.visible);
}

TEST(Pose, ApproachStepsWithoutOvershoot) {
  // The step is rate times time, 4 * 0.1 = 0.4.
  EXPECT_FLOAT_EQ(Approach(0.0f, 1.0f, 4.0f, 0.1f), 0.4f);
  // A full step would reach 1.3, so the result stops at the target.
  EXPECT_FLOAT_EQ(Approach(0.9f, 1.0f, 4.0f, 0.1f), 1.0f);
  // Downwards the same holds: a step of 2 from 1 ends at 0, not -1.
  EXPECT_FLOAT_EQ(Approach(1.0f, 0.0f, 4.0f, 0.5f), 0.0f);
}

// Rotation tweens in their four modes, on world and local rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

using namespace engine;
namespace tw = engine::tween;
using tw::Ease;
using tw::LoopType;
using tw::RotateMode;

namespace {

// Each test starts rotation tweens on an object in the active scene, steps the engine at 60 frames
// per second, and compares the rotation partway and after the end. Tweens advance through those
// engine steps, not through real time. Rotations are compared as quaternions, since different
// Euler angles can describe the same one.
class TweenRotation : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The base SetUp has to run first, as the scene is reached through its engine. The pointer is
    // borrowed from the scene's object.
    t = &engine->ActiveScene().CreateObject("Thing").GetTransform();
  }
  void Seconds(double s) {
    // Rounding keeps a product such as 74.9999 from losing a frame: 1.25 s is 75 steps.
    int n = static_cast<int>(std::lround(s * 60.0));
    for (int i = 0; i < n; ++i) engine->Step(1.0 / 60.0);
  }
  Transform* t = nullptr;
};

::testing::AssertionResult SameRotation(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The limit below
  // allows a difference of about half a degree.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  // Euler angles serve only to make the failure message readable; they take no part in the
  // decision.
  Vec3 ea = QuatToEuler(a), eb = QuatToEuler(b);
  return ::testing::AssertionFailure() << "(" << ea.x << ", " << ea.y << ", " << ea.z << ") vs (" << eb.x << ", "
                                       << eb.y << ", " << eb.z << ")";
}

Quat Euler(float x, float y, float z) { return EulerToQuat(Vec3(x, y, z)); }

}  // namespace

TEST_F(TweenRotation, FastTakesTheShortWay) {
  // The halfway rotation reveals the direction, which the end alone can't. From 10 to 350 the
  // short way is -20 degrees and passes 0; 810 reduces to 90, so its half is 45.
  struct Case { Vec3 from, to, half; };
  const Case cases[] = {
      {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}},  // a quarter turn back, not three forward
      {{0, 0, 300}, {0, 0, 0}, {0, 0, 330}},  // the coin turning upright
      {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 720 + 90, 0}, {0, 45, 0}},  // never beyond a full turn
  };
  for (const Case& c : cases) {
    t->SetLocalEulerAngles(c.from);
    tw::LocalRotate(*t, c.to, 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_TRUE(SameRotation(t->LocalRotation(), EulerToQuat(c.half))) << c.to.y;
    // Together with the first half this runs 0.1 s past the end, so the tween has finished before
    // the next case sets a new start on the same transform.
    Seconds(0.6);
    EXPECT_TRUE(SameRotation(t->LocalRotation(), EulerToQuat(c.to))) << c.to.y;
  }
}

TEST_F(TweenRotation, FastBeyond360TurnsTheWholeDifference) {
  // The held item's spin: one turn about Y every 5 s, after a 0.1 s delay, endlessly.
  t->SetLocalEulerAngles(Vec3(0, 30, 0));
  Vec3 e = t->LocalEulerAngles();
  tw::LocalRotate(*t, Vec3(e.x, e.y + 360.0f, e.z), 5.0f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetDelay(0.1f)
      .SetLoops(-1, LoopType::Restart);
  struct Sample { double at; float y; };
  // Taking off the delay, 1.35 s is 1.25 s into a 5 s turn: a quarter, so 30 + 90 = 120. At 6.35 s
  // one loop is complete and the next is at the same quarter.
  const Sample samples[] = {{0.1, 30.0f}, {1.35, 120.0f}, {2.6, 210.0f}, {3.85, 300.0f}, {6.35, 120.0f}};
  double now = 0.0;
  for (const Sample& s : samples) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, s.y, 0))) << "at " << s.at;
  }
}

TEST_F(TweenRotation, FastBeyond360WorksOnWorldRotation) {
  Transform& parent = engine->ActiveScene().CreateObject("Parent").GetTransform();
  parent.SetLocalEulerAngles(Vec3(0, 0, 90));
  t->SetParent(&parent, false);
  // The child starts with the parent's 90 degrees in world space, so the turn covers 180 and is at
  // 180 halfway. The local result is what remains without the parent: 270 - 90 = 180.
  tw::Rotate(*t, Vec3(0, 0, 90 + 180), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_TRUE(SameRotation(t->Rotation(), Euler(0, 0, 180)));
  Seconds(0.6);
  EXPECT_TRUE(SameRotation(t->Rotation(), Euler(0, 0, 270)));
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 0, 180)));
}

TEST_F(TweenRotation, AxisAddModesTurnAboutWorldOrOwnAxes) {
  const Quat start = Euler(0, 0, 90);  // lying on its side: its own Y is the world's -X
  struct Case { RotateMode mode; Quat half, end; };
  // The side of the multiplication selects the axes: the added turn goes on the left for world
  // axes and on the right for the object's own.
  const Case cases[] = {
      {RotateMode::WorldAxisAdd, AngleAxis(45, Vec3(0, 1, 0)) * start, AngleAxis(90, Vec3(0, 1, 0)) * start},
      {RotateMode::LocalAxisAdd, start * AngleAxis(45, Vec3(0, 1, 0)), start * AngleAxis(90, Vec3(0, 1, 0))},
  };
  for (const Case& c : cases) {
    // Both modes add to the current rotation, so every case must begin from the same start.
    t->SetLocalRotation(start);
    tw::LocalRotate(*t, Vec3(0, 90, 0), 1.0f, c.mode).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_TRUE(SameRotation(t->LocalRotation(), c.half)) << static_cast<int>(c.mode);
    Seconds(0.6);
    EXPECT_TRUE(SameRotation(t->LocalRotation(), c.end)) << static_cast<int>(c.mode);
  }
  // If both ends were equal, swapping the modes would go unnoticed above.
  EXPECT_FALSE(SameRotation(cases[0].end, cases[1].end));  // the two modes differ here
}

TEST_F(TweenRotation, AxisAddCanTurnBeyondAFullTurnAndIncrement) {
  t->SetLocalRotation(QuatIdentity());
  // The turn is kept whole: half of 540 is 270 and the end is 540 - 360 = 180. A turn reduced to
  // 180 would be at 90 halfway.
  tw::LocalRotate(*t, Vec3(0, 0, 540), 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 0, 270)));
  Seconds(0.6);
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 0, 180)));

  t->SetLocalRotation(QuatIdentity());
  // Each loop starts where the last one ended. After 2.5 s that is two full loops and a half, 60 +
  // 15 = 75, and after all four it is 120.
  tw::LocalRotate(*t, Vec3(0, 30, 0), 1.0f, RotateMode::Fast).SetEase(Ease::Linear).SetLoops(4, LoopType::Incremental);
  Seconds(2.5);
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 75, 0)));
  Seconds(2.0);
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 120, 0)));
}

TEST_F(TweenRotation, WorldRotationUnderARotatedParent) {
  Transform& parent = engine->ActiveScene().CreateObject("Parent").GetTransform();
  parent.SetLocalEulerAngles(Vec3(0, 45, 0));
  t->SetParent(&parent, false);
  tw::Rotate(*t, Vec3(0, 90, 0), 0.2f).SetEase(Ease::Linear);  // the send-off turn, shortest way
  // The tween needs 12 steps and this runs 15. The target is a world angle, so under a parent at
  // 45 the local angle ends at 90 - 45 = 45.
  Seconds(0.25);
  EXPECT_TRUE(SameRotation(t->Rotation(), Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 45, 0)));
}

TEST_F(TweenRotation, OvershootingEasingsSwingPastTheTarget) {
  t->SetLocalRotation(QuatIdentity());
  tw::LocalRotate(*t, Vec3(0, 90, 0), 1.0f, RotateMode::Fast).SetEase(Ease::OutBack);
  float peak = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine->Step(1.0 / 60.0);
    float y = t->LocalEulerAngles().y;
    // The peak falls within the tween, so every frame is looked at. Readings of 180 and above
    // count as 0, so that an angle just under zero, read as nearly 360, can't pass for the peak.
    // The expected top is about 90 * 1.1 = 99.
    peak = std::max(peak, y < 180.0f ? y : 0.0f);
  }
  EXPECT_GT(peak, 95.0f);  // OutBack swings about 10% past the end
  EXPECT_TRUE(SameRotation(t->LocalRotation(), Euler(0, 90, 0)));
}

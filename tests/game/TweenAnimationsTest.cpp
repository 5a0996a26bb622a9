// The decorative motions on plain objects of an empty live scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/TweenAnimations/HoverAnimation.h"
#include "game/TweenAnimations/RotationAnimation.h"
#include "game/TweenAnimations/ScaleAnimation.h"

namespace Brindle {
namespace {

// Each test gets its own engine with an empty scene 0 loaded at once, so Make has an active scene
// to fill. A test may still turn or scale the returned transform after Make, because the motions
// take their starting values during the first frame. That is why the tests run one frame first and
// only then count game time, at 60 frames a second.
class TweenAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    eng = std::make_unique<engine::Engine>();
    eng->RegisterScene(0, "Decor", [](engine::Scene&) {});
    eng->LoadSceneNow(0);
  }
  /// An object at `position` carrying T, set up by `setup` before its first frame.
  template <class T, class Setup>
  engine::Transform& Make(engine::Vec3 position, Setup setup) {
    engine::Scene& scene = eng->ActiveScene();
    engine::GameObject& o = scene.CreateObject("Decor");
    o.GetTransform().SetLocalPosition(position);
    setup(o.AddComponent<T>());
    return o.GetTransform();
  }
  /// Runs the first frame (Start makes the tween), then `seconds` of game time.
  void Run(double seconds) { eng->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  std::unique_ptr<engine::Engine> eng;
};

using HoverAnimationTest = TweenAnimationTest;
using RotationAnimationTest = TweenAnimationTest;
using ScaleAnimationTest = TweenAnimationTest;

// The default path is 200 units in one second, from 5 to 205, so half a second gives 105.
TEST_F(HoverAnimationTest, VerticalDefaultsTravelTwiceTheDistanceAndRestart) {
  engine::Transform& t = Make<HoverAnimation>({0.0f, 5.0f, 0.0f}, [](HoverAnimation&) {});
  eng->RunFrames(1);  // Start: the tween begins with the next frame
  Run(0.5);
  EXPECT_NEAR(t.LocalPosition().y, 105.0f, 0.5f) << "linear by default";
  // Run rounds to whole frames: 0.49 s is 29 frames, and with the 30 before it the cycle stands
  // one frame short of its end.
  Run(0.49);  // 59 frames after the tween was made
  EXPECT_NEAR(t.LocalPosition().y, 5.0f + 200.0f * 59.0f / 60.0f, 0.5f);
  // Six more frames make 65, five into the second cycle: 5 + 200 * 5 / 60 is about 21.7. A motion
  // that turned back instead would still be near 188.
  Run(0.1);
  EXPECT_LT(t.LocalPosition().y, 30.0f) << "the default loop type starts again from the authored height";
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
}

// Forward takes one second from z 3 to 203 and another back, unlike the vertical default, which
// jumps to its start. The unchanged y shows that only the chosen axis moves.
TEST_F(HoverAnimationTest, ForwardGoesOutAlongZAndBack) {
  engine::Transform& t = Make<HoverAnimation>({1.0f, 2.0f, 3.0f}, [](HoverAnimation& h) {
    h.HoverDirection = HoverDirection::Forward;
  });
  eng->RunFrames(1);
  Run(1.0);
  EXPECT_NEAR(t.LocalPosition().z, 203.0f, 1.0f);
  Run(0.5);
  EXPECT_NEAR(t.LocalPosition().z, 103.0f, 1.0f) << "coming back";
  Run(0.5);
  EXPECT_NEAR(t.LocalPosition().z, 3.0f, 1.0f);
  EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.0f);
}

TEST_F(HoverAnimationTest, HorizontalWaitsOutItsDelay) {
  engine::Transform& t = Make<HoverAnimation>({0.0f, 0.0f, 0.0f}, [](HoverAnimation& h) {
    h.HoverDirection = HoverDirection::Horizontal;
    h.HoverDistance = 10.0f;
    h.Delay = 0.5f;
  });
  eng->RunFrames(1);
  // These 27 frames end three short of the 0.5 s delay, so x must not have moved at all.
  Run(0.45);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
  // At 60 frames, 30 lie past the delay: half of the 20-unit path is 10. The tolerance allows for
  // a frame of drift, about 0.33.
  Run(0.55);
  EXPECT_NEAR(t.LocalPosition().x, 10.0f, 0.6f);
}

TEST_F(RotationAnimationTest, AddsTheDistanceToTheChosenAxisEachCycle) {
  engine::Transform& t = Make<RotationAnimation>({0.0f, 0.0f, 0.0f}, [](RotationAnimation& r) {
    r.RotationDirection = RotationDirection::Z;
    r.Distance = 90.0f;
  });
  // Set after Make but before the first frame, so 30 degrees becomes the start of every cycle.
  t.SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
  eng->RunFrames(1);
  Run(0.5);
  EXPECT_NEAR(t.LocalEulerAngles().z, 75.0f, 1.0f);
  // 57 frames in, 95% of the turn is done: 30 + 0.95 * 90 = 115.5.
  Run(0.45);
  EXPECT_NEAR(t.LocalEulerAngles().z, 115.5f, 1.5f);
  // Three frames into the second cycle the angle is about 34.5. Had the turns added up, it would
  // be above 120, so the two bounds together prove the restart.
  Run(0.1);
  EXPECT_LT(t.LocalEulerAngles().z, 40.0f) << "each cycle starts again from 30";
  EXPECT_GT(t.LocalEulerAngles().z, 29.0f);
}

TEST_F(RotationAnimationTest, DefaultsTurnAboutYAtConstantSpeed) {
  engine::Transform& t = Make<RotationAnimation>({0.0f, 0.0f, 0.0f}, [](RotationAnimation&) {});
  eng->RunFrames(1);
  Run(0.25);
  // Turning the forward vector checks axis, sign and amount at once, without depending on how the
  // rotation is split into Euler angles. Ninety degrees about Y carries +Z onto +X.
  const engine::Vec3 forward = t.LocalRotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.x, 1.0f, 0.02f) << "a quarter turn in a quarter second";
}

TEST_F(ScaleAnimationTest, ScaleDownPulsesBetweenTheAuthoredSizeAndItsShrunkSize) {
  engine::Transform* t = nullptr;
  engine::Transform& made = Make<ScaleAnimation>({0.0f, 0.0f, 0.0f}, [](ScaleAnimation& s) {
    s.ScaleDirection = ScaleDirection::ScaleDown;
  });
  t = &made;
  // The component already exists here, yet the size recorded in the first frame must be this 2,
  // not the scale the object was created with.
  t->SetLocalScale(engine::Vec3(2.0f));
  eng->RunFrames(1);
  EXPECT_EQ(t->Owner().GetComponent<ScaleAnimation>()->OriginalScale(), engine::Vec3(2.0f));
  // Shrinking divides by 1.1 rather than subtracting a tenth: 2 / 1.1 is about 1.818, not 1.8.
  Run(1.0);
  EXPECT_NEAR(t->LocalScale().x, 2.0f / 1.1f, 0.01f);
  Run(1.0);
  EXPECT_NEAR(t->LocalScale().y, 2.0f, 0.01f);
  // Halfway into a third cycle the scale is near 1.91. A motion that ended after one pulse would
  // have stayed at 2.
  Run(0.5);
  EXPECT_LT(t->LocalScale().z, 1.95f) << "endless by default";
}

TEST_F(ScaleAnimationTest, DefaultsGrowToATenthMoreAndBackAtConstantSpeed) {
  engine::Transform& t = Make<ScaleAnimation>({0.0f, 0.0f, 0.0f}, [](ScaleAnimation&) {});
  eng->RunFrames(1);
  struct Sample {
    double after;  // seconds since the previous sample
    float scale;
  };
  // The waits add up to samples at 0.25, 0.5, 1, 1.5, 2 and 2.5 s. The two early ones catch
  // easing, which would miss 1.025 a quarter of the way, and the last one shows the pulse
  // repeating.
  for (const Sample s : {Sample{0.25, 1.025f}, Sample{0.25, 1.05f}, Sample{0.5, 1.1f}, Sample{0.5, 1.05f},
                         Sample{0.5, 1.0f}, Sample{0.5, 1.05f}}) {
    Run(s.after);
    EXPECT_NEAR(t.LocalScale().x, s.scale, 2e-3f);
    EXPECT_FLOAT_EQ(t.LocalScale().y, t.LocalScale().x) << "every axis by the same factor";
  }
}

TEST_F(ScaleAnimationTest, LoopCountsTable) {
  struct Case {
    int loops;
    float endScale;  // after every cycle has played
  };
  // 0 plays one cycle like 1; 2 grows and shrinks back once.
  for (const Case c : {Case{0, 1.1f}, Case{1, 1.1f}, Case{2, 1.0f}}) {
    SCOPED_TRACE(c.loops);
    engine::Transform& t = Make<ScaleAnimation>({0.0f, 0.0f, 0.0f}, [&](ScaleAnimation& s) { s.LoopCount = c.loops; });
    eng->RunFrames(1);
    // Four seconds outlast the longest case, two cycles of one second each. The objects of earlier
    // cases stay in the scene, so the tween count is taken for this transform alone.
    Run(4.0);
    EXPECT_NEAR(t.LocalScale().x, c.endScale, 1e-3f);
    EXPECT_EQ(engine::tween::CountOf(t), 0u) << "finished";
  }
}

// One object of each kind gets a direction value its enumeration lacks. The engine-wide count then
// shows that none of the three made a tween, and the transforms must keep their exact starting
// values.
TEST_F(TweenAnimationTest, ADirectionOutsideItsEnumerationStartsNothing) {
  engine::Transform& hover = Make<HoverAnimation>({0.0f, 0.0f, 0.0f}, [](HoverAnimation& h) {
    h.HoverDirection = static_cast<HoverDirection>(7);
  });
  engine::Transform& turn = Make<RotationAnimation>({0.0f, 0.0f, 0.0f}, [](RotationAnimation& r) {
    r.RotationDirection = static_cast<RotationDirection>(-1);
  });
  engine::Transform& pulse = Make<ScaleAnimation>({0.0f, 0.0f, 0.0f}, [](ScaleAnimation& s) {
    s.ScaleDirection = static_cast<ScaleDirection>(2);
  });
  pulse.SetLocalScale(engine::Vec3(3.0f));
  eng->RunFrames(1);
  Run(0.5);
  EXPECT_EQ(engine::tween::ActiveCount(), 0u);
  EXPECT_EQ(hover.LocalPosition(), engine::Vec3(0.0f));
  EXPECT_EQ(turn.LocalEulerAngles(), engine::Vec3(0.0f));
  EXPECT_EQ(pulse.LocalScale(), engine::Vec3(3.0f));
  EXPECT_EQ(pulse.Owner().GetComponent<ScaleAnimation>()->OriginalScale(), engine::Vec3(3.0f))
      << "the scale is still recorded";
}

// The count of 1 before the Destroy shows there was a tween to end. Afterwards the engine-wide
// count is read, since the transform goes with its object.
TEST_F(TweenAnimationTest, TheMotionEndsWithItsObject) {
  engine::Transform& t = Make<RotationAnimation>({0.0f, 0.0f, 0.0f}, [](RotationAnimation&) {});
  eng->RunFrames(2);
  ASSERT_EQ(engine::tween::ActiveCount(), 1u);
  engine::Destroy(t.Owner());
  eng->RunFrames(2);
  EXPECT_EQ(engine::tween::ActiveCount(), 0u);
}

}  // namespace
}  // namespace Brindle

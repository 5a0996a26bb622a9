// The tween library: value and transform tweens, loops, delays on both clocks,
// callbacks, snapping, killing, dead targets, handles and pooling.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace engine;
namespace tw = engine::tween;
using tw::Ease;
using tw::LoopType;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public testsupport::EngineFixture {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  Transform& NewTransform(const std::string& name = "Thing") {
    return engine->ActiveScene().CreateObject(name).GetTransform();
  }
  // A linear float tween from `value` to `to`.
  tw::Tween& Value(float to, float duration) {
    return tw::To([this] { return value; }, [this](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
  }

  float value = 0.0f;
};

using Tween = TweenTest;

}  // namespace

TEST_F(Tween, ValueMovesLinearlyAndCompletesOnce) {
  int completes = 0;
  int updates = 0;
  Value(10.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  EXPECT_EQ(tw::ActiveCount(), 1u);
  Frames(30);
  EXPECT_NEAR(value, 5.0f, 1e-3);
  EXPECT_EQ(updates, 30);
  Frames(30);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tw::ActiveCount(), 0u);
  Frames(10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 60);
}

TEST_F(Tween, DefaultEaseIsOutQuadAndSettable) {
  tw::To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(value, 7.5f, 1e-3);  // OutQuad(0.5) = 0.75

  tw::GetSettings().defaultEase = Ease::InQuad;
  float other = 0.0f;
  tw::To([&] { return other; }, [&](float v) { other = v; }, 10.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(other, 2.5f, 1e-3);
}

TEST_F(Tween, Vec2AndVec3ValuesBoundToAComponent) {
  Transform& owner = NewTransform();
  Vec2 anchored(0.0f, 0.0f);
  Vec3 colour(1.0f, 1.0f, 1.0f);
  tw::To([&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2(100.0f, -50.0f), 1.0f, &owner)
      .SetEase(Ease::Linear);
  tw::To([&] { return colour; }, [&](Vec3 v) { colour = v; }, Vec3(0.0f, 0.5f, 1.0f), 1.0f, &owner)
      .SetEase(Ease::Linear);
  EXPECT_EQ(tw::CountOf(owner), 2u);
  Frames(30);
  EXPECT_NEAR(anchored.x, 50.0f, 0.01f);
  EXPECT_NEAR(anchored.y, -25.0f, 0.01f);
  EXPECT_NEAR(colour.x, 0.5f, 1e-3);
  EXPECT_NEAR(colour.y, 0.75f, 1e-3);
  EXPECT_NEAR(colour.z, 1.0f, 1e-3);
}

TEST_F(Tween, TransformTargetsMoveScaleAndLocalMove) {
  Transform& parent = NewTransform("Parent");
  parent.SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  Transform& child = engine->ActiveScene().CreateObject("Child", &parent).GetTransform();
  Transform& other = NewTransform("Other");

  tw::Move(child, Vec3(20.0f, 4.0f, 0.0f), 1.0f).SetEase(Ease::Linear);  // world: from (10,0,0)
  tw::LocalMove(other, Vec3(0.0f, 0.0f, 8.0f), 1.0f).SetEase(Ease::Linear);
  tw::Scale(other, 3.0f, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(child.Position().x, 15.0f, 0.01f);
  EXPECT_NEAR(child.Position().y, 2.0f, 0.01f);
  EXPECT_NEAR(child.LocalPosition().x, 5.0f, 0.01f);
  EXPECT_NEAR(other.LocalPosition().z, 4.0f, 0.01f);
  EXPECT_NEAR(other.LocalScale().y, 2.0f, 0.01f);
  Frames(30);
  EXPECT_NEAR(child.Position().x, 20.0f, 1e-4);
  EXPECT_NEAR(other.LocalScale().x, 3.0f, 1e-5);
}

TEST_F(Tween, SingleAxisMovesLeaveTheOtherAxesFree) {
  Transform& t = NewTransform();
  t.SetLocalPosition(Vec3(1.0f, 5.0f, 2.0f));
  tw::LocalMoveY(t, 205.0f, 1.0f).SetEase(Ease::Linear);
  tw::LocalMoveX(t, 11.0f, 1.0f).SetEase(Ease::Linear);
  Frames(60);
  EXPECT_NEAR(t.LocalPosition().x, 11.0f, 1e-4);
  EXPECT_NEAR(t.LocalPosition().y, 205.0f, 1e-3);
  EXPECT_NEAR(t.LocalPosition().z, 2.0f, 1e-6);
}

// Each loop type over three cycles of a 1 s linear tween from 0 to 10.
TEST_F(Tween, LoopTypesOverTime) {
  struct Case {
    LoopType type;
    int loops;
    float seconds;
    float expected;
    bool active;
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 0.5f, 5.0f, true},     {LoopType::Restart, 3, 1.5f, 5.0f, true},
      {LoopType::Restart, 3, 2.25f, 2.5f, true},    {LoopType::Restart, 3, 3.5f, 10.0f, false},
      {LoopType::Yoyo, 3, 0.5f, 5.0f, true},        {LoopType::Yoyo, 3, 1.25f, 7.5f, true},
      {LoopType::Yoyo, 3, 2.25f, 2.5f, true},       {LoopType::Yoyo, 2, 2.5f, 0.0f, false},
      {LoopType::Yoyo, 3, 3.5f, 10.0f, false},      {LoopType::Incremental, 3, 0.5f, 5.0f, true},
      {LoopType::Incremental, 3, 1.5f, 15.0f, true}, {LoopType::Incremental, 3, 2.25f, 22.5f, true},
      {LoopType::Incremental, 3, 4.0f, 30.0f, false}, {LoopType::Restart, 0, 2.0f, 10.0f, false},
      {LoopType::Restart, -1, 100.25f, 2.5f, true}, {LoopType::Yoyo, -5, 101.25f, 7.5f, true},
  };
  for (const Case& c : cases) {
    value = 0.0f;
    tw::Handle h = Value(10.0f, 1.0f).SetLoops(c.loops, c.type).GetHandle();
    Frames(static_cast<int>(std::lround(c.seconds * 60.0f)));
    EXPECT_NEAR(value, c.expected, 0.02f) << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at "
                                          << c.seconds;
    EXPECT_EQ(h.IsActive(), c.active) << "type " << static_cast<int>(c.type) << " at " << c.seconds;
    tw::KillAll();
  }
}

TEST_F(Tween, DefaultLoopTypeIsRestartAndSettable) {
  EXPECT_EQ(tw::GetSettings().defaultLoopType, LoopType::Restart);
  tw::GetSettings().defaultLoopType = LoopType::Yoyo;
  Value(10.0f, 1.0f).SetLoops(-1);
  Frames(75);  // 1.25 s: a yoyo is on its way back
  EXPECT_NEAR(value, 7.5f, 0.02f);
}

// Big steps carry their leftover into the next cycle: no drift over many loops.
TEST_F(Tween, LeftoverTimeCarriesAcrossLoops) {
  Value(10.0f, 0.1f).SetLoops(100, LoopType::Incremental);
  for (int i = 0; i < 5; ++i) engine->Step(0.07);  // 0.35 s: three cycles and a half
  EXPECT_NEAR(value, 35.0f, 1e-3);
  for (int i = 0; i < 95; ++i) engine->Step(0.07);  // 7 s
  EXPECT_NEAR(value, 700.0f, 0.05f);
}

TEST_F(Tween, DelayInGameTimeFollowsTheTimeScale) {
  Time::SetTimeScale(20.0f);
  Value(10.0f, 10.0f).SetDelay(1.0f);  // 10 s long after 1 s of game time
  Frames(2);                            // 0.67 s of game time
  EXPECT_EQ(value, 0.0f);
  Frames(1);  // 1 s
  Frames(3);  // 2 s: one second past the delay
  EXPECT_NEAR(value, 1.0f, 0.02f);

  Time::SetTimeScale(0.0f);
  Frames(120);
  EXPECT_NEAR(value, 1.0f, 0.02f);  // a stopped clock moves nothing
}

TEST_F(Tween, RealTimeIgnoresTheTimeScale) {
  struct Case { float scale; };
  const Case cases[] = {{20.0f}, {0.0f}, {1.0f}};
  for (const Case& c : cases) {
    Time::SetTimeScale(c.scale);
    value = 0.0f;
    float gameValue = 0.0f;
    Value(10.0f, 1.0f).SetDelay(0.5f).SetUpdate(Clock::Real);
    tw::To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 10.0f, 100.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Frames(29);  // just under 0.5 s of real time
    EXPECT_EQ(value, 0.0f) << c.scale;
    Frames(31);  // 1 s of real time: half of the real-time tween
    EXPECT_NEAR(value, 5.0f, 0.02f) << c.scale;
    // The game-time tween saw 60 frames of scaled time, minus its delay.
    float gameSeconds = std::max(0.0f, c.scale - 0.5f);
    EXPECT_NEAR(gameValue, gameSeconds / 10.0f, 0.02f) << c.scale;
    tw::KillAll();
    Frames(1);
  }
}

TEST_F(Tween, DelayedCallInRealTimeAtAnyTimeScale) {
  for (float scale : {20.0f, 0.0f}) {
    Time::SetTimeScale(scale);
    int calls = 0;
    tw::DelayedCall(2.0f, [&] { ++calls; });
    Frames(119);
    EXPECT_EQ(calls, 0) << scale;
    Frames(2);
    EXPECT_EQ(calls, 1) << scale;
  }
  // A cancelled call never runs.
  int cancelled = 0;
  tw::CancelDelayedCall(tw::DelayedCall(0.1f, [&] { ++cancelled; }));
  Frames(20);
  EXPECT_EQ(cancelled, 0);
  // On the game clock a stopped time scale holds the call back.
  int gameCalls = 0;
  tw::DelayedCall(0.5f, [&] { ++gameCalls; }, Clock::Game);
  Frames(120);
  EXPECT_EQ(gameCalls, 0);
  Time::SetTimeScale(1.0f);
  Frames(31);
  EXPECT_EQ(gameCalls, 1);
}

TEST_F(Tween, StartValueIsReadAfterTheDelay) {
  Transform& t = NewTransform();
  tw::LocalMoveX(t, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_EQ(t.LocalPosition().x, 0.0f);  // still waiting: untouched
  t.SetLocalPosition(Vec3(4.0f, 0.0f, 0.0f));
  Frames(45);  // 1 s: half way from where it was when the delay ended
  EXPECT_NEAR(t.LocalPosition().x, 7.0f, 0.02f);

  // Without a delay the start is read on the first frame, not at creation.
  value = 1.0f;
  Value(3.0f, 1.0f);
  value = 2.0f;
  Frames(30);
  EXPECT_NEAR(value, 2.5f, 0.01f);
}

TEST_F(Tween, TweensMadeDuringAFrameBeginNextFrame) {
  struct Starter : Component {
    float* value = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      float* v = value;
      tw::To([v] { return *v; }, [v](float x) { *v = x; }, 12.0f, 0.2f, this).SetEase(Ease::Linear);
    }
  };
  auto& starter = engine->ActiveScene().CreateObject("Starter").AddComponent<Starter>();
  starter.value = &value;
  Frames(1);  // made in this frame's update: it has not moved yet
  EXPECT_EQ(value, 0.0f);
  Frames(11);
  EXPECT_LT(value, 12.0f);
  Frames(1);  // 0.2 s after the frame it was made in
  EXPECT_FLOAT_EQ(value, 12.0f);
}

TEST_F(Tween, SnappingRoundsToWholeUnits) {
  Transform& t = NewTransform();
  tw::LocalMove(t, Vec3(10.0f, -10.0f, 3.0f), 1.0f).SetEase(Ease::Linear).SetSnapping();
  Value(10.0f, 1.0f).SetSnapping(true);
  Frames(14);  // 0.2333 s
  EXPECT_EQ(t.LocalPosition().x, 2.0f);
  EXPECT_EQ(t.LocalPosition().y, -2.0f);
  EXPECT_EQ(t.LocalPosition().z, 1.0f);
  EXPECT_EQ(value, 2.0f);
  Frames(4);  // 0.3 s
  EXPECT_EQ(value, 3.0f);
}

TEST_F(Tween, KillByTargetStopsOnlyThatTargetsTweens) {
  Transform& a = NewTransform("A");
  Transform& b = NewTransform("B");
  int aCompletes = 0;
  tw::Scale(a, 2.0f, 1.0f).OnComplete([&] { ++aCompletes; });
  tw::LocalMove(a, Vec3(5.0f), 1.0f).OnComplete([&] { ++aCompletes; });
  tw::LocalMove(b, Vec3(5.0f), 1.0f).SetEase(Ease::Linear);
  Frames(30);
  Vec3 scaleAtKill = a.LocalScale();
  EXPECT_EQ(tw::Kill(a), 2u);
  EXPECT_EQ(tw::CountOf(a), 0u);
  EXPECT_EQ(tw::ActiveCount(), 1u);
  Frames(40);
  EXPECT_EQ(a.LocalScale(), scaleAtKill);
  EXPECT_EQ(aCompletes, 0);
  EXPECT_NEAR(b.LocalPosition().x, 5.0f, 1e-5);
  EXPECT_EQ(tw::Kill(a), 0u);
}

TEST_F(Tween, KillByGameObjectReachesItsTransform) {
  GameObject& object = engine->ActiveScene().CreateObject("Item");
  tw::Scale(object.GetTransform(), 2.0f, 1.0f);
  EXPECT_EQ(tw::CountOf(object), 1u);
  EXPECT_EQ(tw::Kill(object), 1u);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(Tween, KillWithCompleteJumpsToTheEnd) {
  Transform& t = NewTransform();
  int completes = 0;
  tw::Scale(t, 4.0f, 1.0f).OnComplete([&] { ++completes; });
  Frames(10);
  tw::Kill(t, true);
  EXPECT_EQ(t.LocalScale(), Vec3(4.0f));
  EXPECT_EQ(completes, 1);
  Frames(5);
  EXPECT_EQ(completes, 1);
  // An endless tween just stops.
  tw::Handle h = Value(10.0f, 1.0f).SetLoops(-1).OnComplete([&] { ++completes; }).GetHandle();
  Frames(3);
  h.Kill(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(completes, 1);
}

TEST_F(Tween, DestroyedTargetStopsWithoutTouchingItOrCallingBack) {
  GameObject& object = engine->ActiveScene().CreateObject("Doomed");
  Transform& t = object.GetTransform();
  Component& owner = t;  // a value tween bound to a component of the object
  int callbacks = 0;
  float bound = 0.0f;
  tw::Scale(t, 2.0f, 1.0f).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
  tw::To([&] { return bound; }, [&](float v) { bound = v; ++callbacks; }, 1.0f, 1.0f, &owner)
      .OnComplete([&] { ++callbacks; });
  tw::LocalRotate(t, Vec3(0, 90, 0), 0.5f).SetDelay(0.2f).OnComplete([&] { ++callbacks; });
  Frames(5);
  int before = callbacks;
  Destroy(object);
  Frames(1);  // the object goes at the end of this frame; its tweens no longer run in it
  EXPECT_EQ(callbacks, before);
  Frames(60);
  EXPECT_EQ(callbacks, before);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(Tween, ValueTweenWithoutAccessorsDoesNothing) {
  tw::Tween& t = tw::To(std::function<float()>(), [](float) {}, 1.0f, 1.0f);
  t.SetEase(Ease::OutBack).SetLoops(3).OnComplete([] { FAIL() << "must not run"; });
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(Log::Contains("getter and a setter"));
  Frames(90);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(Tween, BadTimesAreRepaired) {
  tw::Tween& t = Value(10.0f, -3.0f).SetDelay(std::nanf(""));
  EXPECT_EQ(t.Duration(), 0.0f);
  EXPECT_EQ(t.Delay(), 0.0f);
  Frames(1);  // a zero-length tween lands on its end at once
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(Tween, HandlesReadDeadAfterTheEndAndAcrossSlotReuse) {
  tw::Handle first = Value(1.0f, 0.1f).GetHandle();
  EXPECT_TRUE(first.IsActive());
  EXPECT_NE(first.Get(), nullptr);
  Frames(7);
  EXPECT_FALSE(first.IsActive());
  EXPECT_EQ(first.Get(), nullptr);
  // The slot is reused by a new tween; the old handle must not name it.
  tw::Handle second = Value(2.0f, 1.0f).GetHandle();
  EXPECT_FALSE(first.IsActive());
  first.Kill();
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(tw::Handle().IsActive());
}

TEST_F(Tween, StaleReferenceCannotLeakIntoTheNextTweenOfItsSlot) {
  int stale = 0;
  tw::Tween& old = Value(1.0f, 0.05f);
  Frames(4);  // ended and its slot was freed
  old.OnComplete([&] { ++stale; });  // a mistake: the reference is no longer valid
  for (int i = 0; i < 600; ++i) Value(2.0f, 0.05f);  // one of these takes the slot again
  Frames(4);
  EXPECT_EQ(stale, 0);
}

TEST_F(Tween, CallbacksMayKillAndCreateTweens) {
  Transform& t = NewTransform();
  int chained = 0;
  tw::Scale(t, 1.4f, 0.1f).OnComplete([&] {
    tw::Scale(t, 1.0f, 0.1f).OnComplete([&] { ++chained; });
  });
  Value(100.0f, 10.0f).OnUpdate([&] { tw::Kill(t); tw::Scale(t, 1.4f, 0.1f).OnComplete([&] { ++chained; }); })
      .SetLoops(1);
  Frames(30);
  EXPECT_EQ(chained, 0);  // every frame's update kills the scale tweens before they end
  tw::KillAll();
  Frames(1);
  tw::Scale(t, 1.4f, 0.1f).OnComplete([&] { tw::Scale(t, 1.0f, 0.1f).OnComplete([&] { ++chained; }); });
  Frames(14);
  EXPECT_EQ(chained, 1);
  EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-5);
}

TEST_F(Tween, PoolReusesSlotsInTheSteadyState) {
  tw::Manager& m = engine->Tweens();
  size_t capacity = m.Capacity();
  ASSERT_GE(capacity, 300u);
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 300; ++i) Value(1.0f, 0.05f);
    Frames(4);
    EXPECT_EQ(m.ActiveCount(), 0u);
  }
  EXPECT_EQ(m.Capacity(), capacity);  // every round reused the same slots
  size_t many = capacity * 3;
  for (size_t i = 0; i < many; ++i) Value(1.0f, 1.0f);
  EXPECT_EQ(m.ActiveCount(), many);  // the pool grows on demand
  EXPECT_GE(m.Capacity(), many);
  Frames(61);
  EXPECT_EQ(m.ActiveCount(), 0u);
}

// Running tweens of every kind, a sequence and real-time tweens: once set up,
// a frame of updates allocates nothing.
TEST_F(Tween, SteadyStateUpdateDoesNotAllocate) {
  Transform& a = NewTransform("A");
  Transform& b = NewTransform("B");
  std::vector<float> values(200, 0.0f);
  for (float& v : values) {
    float* p = &v;
    tw::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  }
  tw::Move(a, Vec3(1, 2, 3), 0.5f).SetLoops(-1, LoopType::Incremental);
  tw::LocalRotate(b, Vec3(0, 360, 0), 1.0f, tw::RotateMode::FastBeyond360).SetLoops(-1);
  tw::Scale(b, 2.0f, 0.25f).SetLoops(-1, LoopType::Yoyo).SetUpdate(Clock::Real);
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::LocalMoveX(a, 4.0f, 0.2f)).AppendInterval(0.1f).AppendCallback([] {});
  seq.SetLoops(-1, LoopType::Restart);
  Frames(3);  // all have begun

  tw::Manager& m = engine->Tweens();
  size_t allocations = 0;
  {
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 120; ++i) m.Update(1.0f / 60.0f, 1.0f / 60.0f);
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(m.ActiveCount(), 204u);

  // The counter does see allocations, so the zero above means something.
  testsupport::AllocationCounter counter;
  auto probe = std::make_unique<int>(1);
  EXPECT_GE(counter.Count(), 1u);
}

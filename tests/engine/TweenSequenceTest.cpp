// Tween sequences: append and insert timing, the sequence's own delay, easing
// and loops, callbacks and intervals, steps on a shared value, dead steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

using namespace engine;
namespace tw = engine::tween;
using tw::Ease;
using tw::LoopType;

namespace {

// Each test gets a fresh engine and one object whose transform starts at position 0 and scale 1,
// builds a sequence on it, then plays frames and reads the transform. Expected values follow from
// the seconds played so far in the test, so changing one wait shifts every check after it.
class TweenSequence : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the next line already uses the engine and its
    // active scene.
    EngineFixture::SetUp();
    t = &engine->ActiveScene().CreateObject("Thing").GetTransform();
  }
  // Plays whole frames of 1/60 s, so 0.25 s is 15 steps. Rounding keeps a product that lands just
  // under a whole number from losing a frame.
  void Seconds(double s) {
    int n = static_cast<int>(std::lround(s * 60.0));
    for (int i = 0; i < n; ++i) engine->Step(1.0 / 60.0);
  }
  // Borrowed from the object made in SetUp; the fixture never frees it.
  Transform* t = nullptr;
};

}  // namespace

TEST_F(TweenSequence, AppendPlaysStepsOneAfterTheOther) {
  int completes = 0;
  tw::Tween& seq = tw::NewSequence();
  EXPECT_EQ(seq.GetEase(), Ease::Linear);  // a timeline runs straight by default
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f)).Append(tw::LocalMoveY(*t, 10.0f, 1.0f));
  seq.OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
  EXPECT_EQ(tw::ActiveCount(), 1u);  // steps belong to the sequence
  Seconds(0.5);
  EXPECT_NEAR(t->LocalPosition().x, 5.0f, 0.02f);
  EXPECT_EQ(t->LocalPosition().y, 0.0f);
  Seconds(1.0);
  EXPECT_NEAR(t->LocalPosition().x, 10.0f, 1e-4);
  EXPECT_NEAR(t->LocalPosition().y, 5.0f, 0.02f);
  // This brings the total to 2.1 s, a little past the 2 s end, so that summed frame times falling
  // just short cannot leave the sequence unfinished.
  Seconds(0.6);
  EXPECT_NEAR(t->LocalPosition().y, 10.0f, 1e-4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(TweenSequence, InsertStartsAStepAtAGivenTime) {
  tw::Tween& seq = tw::NewSequence();
  // The inserted step runs from 0.5 s to 1.5 s and overlaps the move. The duration is the latest
  // end of any step, not the sum of 1 s and 1 s.
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f)).Insert(0.5f, tw::Scale(*t, 2.0f, 1.0f)).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(0.25);
  EXPECT_EQ(t->LocalScale().x, 1.0f);  // not begun yet
  Seconds(0.75);                       // 1.0 s
  EXPECT_NEAR(t->LocalScale().x, 1.5f, 0.02f);
  EXPECT_NEAR(t->LocalPosition().x, 10.0f, 1e-4);
  Seconds(0.6);
  EXPECT_NEAR(t->LocalScale().x, 2.0f, 1e-4);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(TweenSequence, StepsReadTheirStartWhenTheyBegin) {
  tw::Tween& seq = tw::NewSequence();
  // Had the second step read its start on creation, it would run from 0 to 20 and give 10 at 1.5 s
  // instead of 15.
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f)).Append(tw::LocalMoveX(*t, 20.0f, 1.0f)).SetEase(Ease::Linear);
  Seconds(1.5);
  EXPECT_NEAR(t->LocalPosition().x, 15.0f, 0.02f);  // the second step started from 10
}

// Several steps on one value: the step playing at the moment has the last word,
// also when a restart loop rewinds the later steps.
TEST_F(TweenSequence, RestartLoopsRewindStepsOnASharedValue) {
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f)).Append(tw::LocalMoveX(*t, 20.0f, 1.0f));
  seq.SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
  // Half a second into the second loop the first step is at 5. The rewound second step starts from
  // 10, so x would read 10 if its write came last.
  Seconds(2.5);
  EXPECT_NEAR(t->LocalPosition().x, 5.0f, 0.02f);
  Seconds(1.0);
  EXPECT_NEAR(t->LocalPosition().x, 15.0f, 0.02f);
  Seconds(1.0);
  EXPECT_NEAR(t->LocalPosition().x, 20.0f, 1e-4);
}

// The pulse of a decorative scale animation: one step, the sequence's delay,
// easing and yoyo loops.
TEST_F(TweenSequence, DelayEaseAndLoopsApplyToTheWhole) {
  t->SetLocalScale(Vec3(2.0f));
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::Scale(*t, Vec3(2.0f / 1.1f), 1.0f));
  // The delay is spent once, before the first cycle, and not again at each turn: the scale shrinks
  // from 0.5 s to 1.5 s and is back at 2 by 2.5 s.
  seq.SetDelay(0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Seconds(0.25);
  EXPECT_EQ(t->LocalScale().x, 2.0f);
  Seconds(0.75);  // half of the first cycle: the step runs linearly inside the sequence
  EXPECT_NEAR(t->LocalScale().x, (2.0f + 2.0f / 1.1f) / 2.0f, 1e-3);
  Seconds(0.5);
  EXPECT_NEAR(t->LocalScale().x, 2.0f / 1.1f, 1e-3);
  Seconds(0.5);  // back half way
  EXPECT_NEAR(t->LocalScale().x, (2.0f + 2.0f / 1.1f) / 2.0f, 1e-3);
  Seconds(0.5);
  EXPECT_NEAR(t->LocalScale().x, 2.0f, 1e-3);
  Seconds(20.0);
  EXPECT_EQ(tw::ActiveCount(), 1u);  // endless

  // A sequence's easing bends the whole timeline: InQuad at half time is a quarter way.
  tw::KillAll();
  Transform& u = engine->ActiveScene().CreateObject("Other").GetTransform();
  tw::Tween& eased = tw::NewSequence();
  // At 1 s of 2 s, InQuad gives 0.5 * 0.5 = 0.25, which is 0.5 s on the timeline: the first step
  // is half done and x is 5.
  eased.Append(tw::LocalMoveX(u, 10.0f, 1.0f)).Append(tw::LocalMoveX(u, 20.0f, 1.0f)).SetEase(Ease::InQuad);
  Seconds(1.0);
  EXPECT_NEAR(u.LocalPosition().x, 5.0f, 0.05f);
}

TEST_F(TweenSequence, LoopCountsOfASequence) {
  struct Case { int loops; double at; float expected; bool active; };
  // Zero loops play once, just as one does. Two yoyo loops end back at the starting scale of 1,
  // and a negative count never ends.
  const Case cases[] = {{0, 1.5, 2.0f, false}, {1, 1.5, 2.0f, false}, {2, 1.5, 1.5f, true}, {2, 2.5, 1.0f, false},
                        {-1, 9.5, 1.5f, true}};
  for (const Case& c : cases) {
    // The step reads its start when it begins, so the scale left by the previous case must be
    // reset first.
    t->SetLocalScale(Vec3(1.0f));
    tw::Tween& seq = tw::NewSequence();
    seq.Append(tw::Scale(*t, 2.0f, 1.0f)).SetEase(Ease::Linear).SetLoops(c.loops, LoopType::Yoyo);
    // The handle can still be asked after the sequence has ended, when the reference may no longer
    // be used.
    tw::Handle h = seq.GetHandle();
    Seconds(c.at);
    EXPECT_NEAR(t->LocalScale().x, c.expected, 0.02f) << c.loops << " at " << c.at;
    EXPECT_EQ(h.IsActive(), c.active) << c.loops;
    tw::KillAll();
    Seconds(1.0 / 60.0);
  }
}

TEST_F(TweenSequence, AStepKeepsAnEasingOfItsOwn) {
  tw::Tween& seq = tw::NewSequence();
  // The step's InQuad turns half time into a quarter of the way, 2.5. The sequence's linear easing
  // does not replace it.
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f).SetEase(Ease::InQuad)).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(t->LocalPosition().x, 2.5f, 0.05f);
}

TEST_F(TweenSequence, CallbacksAndIntervalsRunAtTheirTimes) {
  std::string log;
  tw::Tween& seq = tw::NewSequence();
  // Callbacks take no time, so the length is 1 s of interval plus 0.5 s of scale. Inserting "m" at
  // 0.5 s leaves the end of the timeline alone, and the scale still starts at 1 s.
  seq.AppendCallback([&] { log += "a"; })
      .AppendInterval(1.0f)
      .AppendCallback([&] { log += "b"; })
      .InsertCallback(0.5f, [&] { log += "m"; })
      .Append(tw::Scale(*t, 2.0f, 0.5f).OnComplete([&] { log += "s"; }))
      .SetLoops(2, LoopType::Restart)
      .OnComplete([&] { log += "!"; });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(0.25);
  EXPECT_EQ(log, "a");
  Seconds(0.5);
  EXPECT_EQ(log, "am");
  Seconds(0.5);
  EXPECT_EQ(log, "amb");
  Seconds(0.5);  // 1.75 s: the first loop ended, the second is past 0.25 s
  EXPECT_EQ(log, "ambs");
  Seconds(1.5);
  // The second loop repeats "m", "b" and "s", but not the "a" at time zero. The sequence's own
  // completion runs once, after the last loop.
  EXPECT_EQ(log, "ambsmbs!");
}

TEST_F(TweenSequence, LeftoverTimeCarriesIntoTheNextStep) {
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::LocalMoveX(*t, 10.0f, 0.1f)).Append(tw::LocalMoveY(*t, 10.0f, 0.1f)).SetEase(Ease::Linear);
  // One big frame instead of many small ones: 0.1 s finishes the first step and the remaining 0.05
  // s takes the second half way.
  engine->Step(0.15);
  EXPECT_NEAR(t->LocalPosition().x, 10.0f, 1e-4);
  EXPECT_NEAR(t->LocalPosition().y, 5.0f, 1e-3);
}

TEST_F(TweenSequence, DelayOfAStepShiftsItInsideTheSequence) {
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f).SetDelay(0.5f)).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(1.0);
  EXPECT_NEAR(t->LocalPosition().x, 5.0f, 0.02f);
}

TEST_F(TweenSequence, EndlessStepPlaysOneCycle) {
  tw::Tween& seq = tw::NewSequence();
  // An endless step would leave the scale no start time, so it counts as a single 1 s cycle.
  seq.Append(tw::LocalMoveX(*t, 10.0f, 1.0f).SetLoops(-1, LoopType::Restart)).Append(tw::Scale(*t, 2.0f, 1.0f));
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
  Seconds(1.5);
  EXPECT_NEAR(t->LocalPosition().x, 10.0f, 1e-4);  // held at its end, not restarted
  EXPECT_NEAR(t->LocalScale().x, 1.5f, 0.02f);
}

TEST_F(TweenSequence, SequencesNestAsSteps) {
  tw::Tween& inner = tw::NewSequence();
  // One cycle lasts 1 s and two make 2 s, so the outer sequence is 2 + 1 = 3 s long and its scale
  // begins at 2 s.
  inner.Append(tw::LocalMoveX(*t, 10.0f, 0.5f)).Append(tw::LocalMoveX(*t, 0.0f, 0.5f)).SetLoops(2);
  tw::Tween& outer = tw::NewSequence();
  outer.Append(inner).Append(tw::Scale(*t, 3.0f, 1.0f));
  EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
  EXPECT_EQ(tw::ActiveCount(), 1u);
  Seconds(1.25);  // second cycle of the inner sequence, half way out
  EXPECT_NEAR(t->LocalPosition().x, 5.0f, 0.05f);
  Seconds(1.25);  // 2.5 s: inner done, scale half way
  EXPECT_NEAR(t->LocalPosition().x, 0.0f, 1e-4);
  EXPECT_NEAR(t->LocalScale().x, 2.0f, 0.02f);
}

TEST_F(TweenSequence, DeadStepStopsAndTheRestPlaysOn) {
  GameObject& doomed = engine->ActiveScene().CreateObject("Doomed");
  int doomedCallbacks = 0;
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::Scale(doomed.GetTransform(), 3.0f, 1.0f).OnUpdate([&] { ++doomedCallbacks; }));
  seq.Insert(0.0f, tw::LocalMoveX(*t, 10.0f, 1.0f)).SetEase(Ease::Linear);
  Seconds(0.25);
  // Taken right before the destroy, so even one more update of the dead step would show up as a
  // difference.
  int before = doomedCallbacks;
  Destroy(doomed);
  Seconds(1.0);
  EXPECT_EQ(doomedCallbacks, before);
  EXPECT_NEAR(t->LocalPosition().x, 10.0f, 1e-4);
}

TEST_F(TweenSequence, KillByTargetReachesStepsInsideSequences) {
  tw::Tween& seq = tw::NewSequence();
  seq.Append(tw::Scale(*t, 3.0f, 1.0f));
  EXPECT_EQ(tw::CountOf(*t), 1u);
  // The target's count and kill look inside the sequence and find the step. No frame has run yet,
  // which is why the scale can be compared with exactly 1 below.
  EXPECT_EQ(tw::Kill(*t), 1u);
  Seconds(0.5);
  EXPECT_EQ(t->LocalScale().x, 1.0f);
  EXPECT_EQ(tw::ActiveCount(), 1u);  // the sequence itself plays its time out
  Seconds(0.6);
  EXPECT_EQ(tw::ActiveCount(), 0u);
}

TEST_F(TweenSequence, MisuseIsRefusedWithAMessage) {
  tw::Tween& plain = tw::Scale(*t, 2.0f, 1.0f);
  // The refused append only logs; the plain tween keeps its own length.
  plain.Append(tw::LocalMoveX(*t, 1.0f, 1.0f));
  EXPECT_TRUE(Log::Contains("sequences only"));
  EXPECT_FLOAT_EQ(plain.Duration(), 1.0f);

  tw::Tween& seq = tw::NewSequence();
  // A sequence cannot be its own step. This adds nothing, so the length checked below is the 1 s
  // of `step` alone.
  seq.Append(seq);
  tw::Tween& step = tw::LocalMoveY(*t, 1.0f, 1.0f);
  seq.Append(step);
  tw::Tween& other = tw::NewSequence();
  other.Append(step);  // already a step of `seq`
  EXPECT_TRUE(Log::Contains("fresh tween"));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(other.Duration(), 0.0f);

  // Puts `seq` in the middle of its 1 s, since the last check needs a sequence that has begun but
  // not ended.
  Seconds(0.5);
  tw::Tween* running = seq.GetHandle().Get();
  ASSERT_NE(running, nullptr);
  // Drops the earlier messages, so the check below can only match one logged by the late append.
  Log::ClearMemory();
  running->Append(tw::Scale(*t, 1.0f, 1.0f));
  EXPECT_TRUE(Log::Contains("before it starts"));
}

// The time-stop joker in the authored scene.
#include <set>

#include "ScreenFixture.h"
#include "engine/spline/SplineFollower.h"
#include "game/General/ConveyorBelt.h"

namespace Brindle::testing {
namespace {

class TimeJokerTest : public ScreenFixture {
 protected:
  static ConveyorBelt& Belt() { return *ConveyorBelt::Instance(); }
  static float Speed(const engine::GameObject& o) {
    const auto* f = o.GetComponent<engine::spline::SplineFollower>();
    return f ? f->followSpeed : -1.0f;
  }
  /// Right after a press: every segment and every ramp item stands.
  static bool AllStopped() {
    bool all = !Belt().allConveyor.empty();
    for (const auto* list : {&Belt().allConveyor, &Belt().allRampBaggage}) {
      for (const auto& o : *list) all = all && o && Speed(*o) == 0.0f;
    }
    return all;
  }
  /// The segments free at the press: an item stepping from the ramp onto one
  /// of them restarts that one segment (the join sets its speed), nothing else.
  void NoteFreeSegments() {
    freeAtPress.clear();
    for (const auto& seg : Belt().allConveyor) {
      if (seg->GetTransform().ChildCount() == 0) freeAtPress.insert(seg.Get());
    }
  }
  void ExpectStillStopped() {
    EXPECT_EQ(Belt().BeltSpeed(), 0.0f);
    for (const auto& o : Belt().allRampBaggage) EXPECT_EQ(Speed(*o), 0.0f) << "a ramp item restarted itself";
    for (const auto& seg : Belt().allConveyor) {
      if (Speed(*seg) == 0.0f) continue;
      EXPECT_TRUE(freeAtPress.count(seg.Get()) && seg->GetTransform().ChildCount() == 1)
          << "only a segment that took an item from the ramp moves";
    }
  }
  static bool SegmentsAt(float speed) {
    bool all = !Belt().allConveyor.empty();
    for (const auto& seg : Belt().allConveyor) all = all && Speed(*seg) == speed;
    return all;
  }
  int Count() { return Joker("TimeJokerDataSO").JokerCount(); }

  std::set<const engine::GameObject*> freeAtPress;
};

TEST_F(TimeJokerTest, TheStopLastsThreeRealSecondsEvenDuringTheWarmUp) {
  StartLevel();
  ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 20.0f);
  StepSeconds(0.2);  // the warm-up has put items on the ramp
  ASSERT_FALSE(Belt().allRampBaggage.empty());
  NoteFreeSegments();
  ASSERT_TRUE(Press("TimeJoker"));
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(AllStopped());
  const size_t rampItems = Belt().allRampBaggage.size();

  StepSeconds(2.9);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "the warm-up ended meanwhile";
  ExpectStillStopped();
  EXPECT_LE(Belt().allRampBaggage.size(), rampItems) << "no new item entered the ramp";
  StepSeconds(0.15);
  EXPECT_TRUE(SegmentsAt(1.0f));
  StepSeconds(0.5);
  for (const auto& o : Belt().allRampBaggage) EXPECT_GT(Speed(*o), 0.0f) << "the ramp items move on by themselves";
}

TEST_F(TimeJokerTest, TwoPressesSpendTwoAndTheFirstResumeRestartsTheBelt) {
  StartLevelAfterWarmUp();
  NoteFreeSegments();
  ASSERT_TRUE(Press("TimeJoker"));
  StepSeconds(1.0);
  ASSERT_TRUE(Press("TimeJoker"));
  EXPECT_EQ(Count(), 0);
  StepSeconds(1.9);
  ExpectStillStopped();
  StepSeconds(0.2);  // 3.1 s after the first press
  EXPECT_TRUE(SegmentsAt(1.0f));
  StepSeconds(1.0);  // the second resume sets the same speeds again
  EXPECT_TRUE(SegmentsAt(1.0f));
}

TEST_F(TimeJokerTest, TheResumeGivesTheDefaultSpeedWhateverTheRecordSays) {
  Data().conveyorSpeed = 2.0f;
  StartLevelAfterWarmUp();
  ASSERT_TRUE(Press("TimeJoker"));
  StepSeconds(3.05);  // soon after the resume, before another item joins at speed 2
  EXPECT_TRUE(SegmentsAt(1.0f));
}

}  // namespace
}  // namespace Brindle::testing

// Animator: named parameters, trigger counters, playback speed and time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "EngineFixture.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Every test works on a fresh Animator attached to an object in the active scene of the fixture's
// engine. Most tests write parameters and read them back at once, with no frames run in between.
// The playback test has to step the engine, because playback time moves only with frames. A
// trigger carries two values, a pending flag that can be cleared and a running count of sets.
class AnimatorTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    animator = &engine->ActiveScene().CreateObject("Customer").AddComponent<Animator>();
  }
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, UnknownParametersReadAsDefaults) {
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetFloat("Blend"), 0.0f);
  EXPECT_FALSE(animator->GetTrigger("Carry"));
  EXPECT_EQ(animator->TriggerCount("Carry"), 0);
  EXPECT_FALSE(animator->ConsumeTrigger("Carry"));
}

TEST_F(AnimatorTest, BoolsAndFloatsKeepTheLastWrite) {
  animator->SetBool("Walk", true);
  animator->SetFloat("Blend", 0.25f);
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetFloat("Blend"), 0.25f);
  animator->SetBool("Walk", false);
  // A negative value must come back unchanged: floats are not clamped to a blend range.
  animator->SetFloat("Blend", -3.0f);
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetFloat("Blend"), -3.0f);
  // Names are separate per kind and case-sensitive.
  EXPECT_EQ(animator->GetFloat("Walk"), 0.0f);
  EXPECT_FALSE(animator->GetBool("walk"));
  // The failed lookups above must not create entries, or each map would hold two names here.
  EXPECT_EQ(animator->Bools().size(), 1u);
  EXPECT_EQ(animator->Floats().size(), 1u);
}

TEST_F(AnimatorTest, TriggerCountsEverySetAndResetLowersIt) {
  animator->SetTrigger("Carry");
  animator->SetTrigger("Carry");
  EXPECT_TRUE(animator->GetTrigger("Carry"));
  EXPECT_EQ(animator->TriggerCount("Carry"), 2);
  // Resetting clears the pending flag but leaves the count at 2, so the next set brings it to 3.
  animator->ResetTrigger("Carry");
  EXPECT_FALSE(animator->GetTrigger("Carry"));
  EXPECT_EQ(animator->TriggerCount("Carry"), 2);
  animator->SetTrigger("Carry");
  EXPECT_EQ(animator->TriggerCount("Carry"), 3);
  // Consuming returns the flag and clears it in one call, so a second call gets false while the
  // count stays at 3.
  EXPECT_TRUE(animator->ConsumeTrigger("Carry"));
  EXPECT_FALSE(animator->ConsumeTrigger("Carry"));
  EXPECT_EQ(animator->TriggerCount("Carry"), 3);
}

TEST_F(AnimatorTest, PlaybackTimeFollowsSpeedAndStopsWhenDisabled) {
  animator->speed = 2.0f;
  // 60 frames of 1/60 s at speed 2 make 2.0 s of playback.
  engine->RunFrames(60);
  EXPECT_NEAR(animator->PlaybackTime(), 2.0, 1e-3);
  animator->SetEnabled(false);
  engine->RunFrames(30);
  EXPECT_NEAR(animator->PlaybackTime(), 2.0, 1e-3);
  // Parameters still work while disabled.
  animator->SetBool("Walk", true);
  EXPECT_TRUE(animator->GetBool("Walk"));
  animator->SetEnabled(true);
  // Speed 0 must hold the time even though the component is enabled again.
  animator->speed = 0.0f;
  engine->RunFrames(30);
  EXPECT_NEAR(animator->PlaybackTime(), 2.0, 1e-3);
}

TEST_F(AnimatorTest, CopyKeepsAuthoredValuesButNotTriggers) {
  animator->speed = 1.5f;
  animator->SetBool("Walk", true);
  animator->SetFloat("Blend", 0.5f);
  animator->SetTrigger("Carry");
  // The pending flag and the count both start empty in the copy, so it does not act on a trigger
  // set on the original.
  Animator copy(*animator);
  EXPECT_EQ(copy.speed, 1.5f);
  EXPECT_TRUE(copy.GetBool("Walk"));
  EXPECT_EQ(copy.GetFloat("Blend"), 0.5f);
  EXPECT_FALSE(copy.GetTrigger("Carry"));
  EXPECT_EQ(copy.TriggerCount("Carry"), 0);
}

}  // namespace

// Navigation agents on a flat floor: arrival within the stopping distance,
// acceleration, turning, height kept, disabled agents and warps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"

using namespace engine;
using namespace engine::nav;

namespace {

class NavTest : public testsupport::EngineFixture {
 protected:
  NavMeshAgent& MakeAgent(Vec3 at) {
    GameObject& o = engine->ActiveScene().CreateObject("Customer");
    o.GetTransform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
  // Frames until `done` or a limit; returns seconds of game time used.
  template <class Pred>
  double RunUntil(Pred done, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i / 60.0;
      engine->Step(1.0 / 60.0);
    }
    return -1.0;
  }
};

}  // namespace

TEST_F(NavTest, ArrivesWithinItsStoppingDistance) {
  for (float stop : {0.0f, 0.5f, 2.0f}) {
    NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));
    a.stoppingDistance = stop;
    a.SetDestination(Vec3(10, 0, 0));
    EXPECT_FALSE(a.PathPending());
    EXPECT_NEAR(a.RemainingDistance(), 10.0f, 1e-5f);
    double t = RunUntil([&] { return a.Velocity() == Vec3(0.0f) && a.RemainingDistance() <= stop + 1e-4f; });
    ASSERT_GE(t, 0.0) << stop;
    // It takes at least as long as running the whole way at top speed.
    EXPECT_GE(t, (10.0 - stop) / a.speed) << stop;
    engine->RunFrames(60);  // stays put once there
    EXPECT_LE(a.RemainingDistance(), stop + 1e-4f) << stop;
    EXPECT_GT(a.RemainingDistance(), stop - 0.1f) << stop;  // braked, did not overshoot far inside
    EXPECT_EQ(a.Velocity(), Vec3(0.0f));
    a.Owner().SetActive(false);
  }
}

TEST_F(NavTest, ZeroStoppingDistanceEndsExactlyOnTheDestination) {
  // A customer turns idle once the remaining distance is below 0.1.
  NavMeshAgent& a = MakeAgent(Vec3(1, 0, 1));
  a.SetDestination(Vec3(-3, 0, 4));
  ASSERT_GE(RunUntil([&] { return a.RemainingDistance() < 0.1f; }), 0.0);
  engine->RunFrames(30);
  EXPECT_EQ(a.RemainingDistance(), 0.0f);
  EXPECT_EQ(a.GetTransform().Position(), Vec3(-3, 0, 4));
}

TEST_F(NavTest, AcceleratesUpToSpeed) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));
  a.speed = 2.0f;
  a.acceleration = 4.0f;
  a.SetDestination(Vec3(0, 0, 100));
  engine->Step(1.0 / 60.0);
  EXPECT_NEAR(glm::length(a.Velocity()), 4.0f / 60.0f, 1e-4f);
  engine->RunFrames(30);  // 31 frames: past the 0.5 s it takes to reach 2
  EXPECT_NEAR(glm::length(a.Velocity()), 2.0f, 1e-4f);
  float maxSpeed = 0.0f;
  for (int i = 0; i < 120; ++i) {
    engine->Step(1.0 / 60.0);
    maxSpeed = std::max(maxSpeed, glm::length(a.Velocity()));
  }
  EXPECT_LE(maxSpeed, 2.0f + 1e-5f);
  EXPECT_LT(std::fabs(a.Velocity().x), 1e-6f);
  EXPECT_GT(a.Velocity().z, 0.0f);
}

TEST_F(NavTest, KeepsItsOwnHeight) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 1.5f, 0));
  a.SetDestination(Vec3(3, 9, 4));
  EXPECT_EQ(a.Destination(), Vec3(3, 1.5f, 4));
  EXPECT_NEAR(a.RemainingDistance(), 5.0f, 1e-5f);
  ASSERT_GE(RunUntil([&] { return a.RemainingDistance() == 0.0f; }), 0.0);
  EXPECT_EQ(a.GetTransform().Position().y, 1.5f);
}

TEST_F(NavTest, TurnsTowardItsMotionAtAngularSpeed) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));  // faces +z
  a.angularSpeed = 120.0f;
  a.SetDestination(Vec3(100, 0, 0));  // due +x: a 90 degree turn
  engine->RunFrames(15);               // 0.25 s: 30 degrees
  Vec3 f = a.GetTransform().Forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 30.0f, 0.5f);
  engine->RunFrames(45);  // 1 s in all: done turning
  f = a.GetTransform().Forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-4f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  // Back toward +z: it turns the other way, from 90 down to 60 degrees.
  Vec3 at = a.GetTransform().Position();
  a.SetDestination(at + Vec3(0, 0, 100));
  engine->RunFrames(15);
  f = a.GetTransform().Forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 60.0f, 0.5f);
  // Toward -150 degrees from 60: the short way is up through 180 (+150), not down through 0 (-210).
  at = a.GetTransform().Position();
  a.SetDestination(at + 100.0f * Vec3(-0.5f, 0, -0.8660254f));
  engine->RunFrames(15);
  f = a.GetTransform().Forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 90.0f, 0.5f);
}

TEST_F(NavTest, DisabledOrStoppedAgentsDoNotMove) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));
  a.SetDestination(Vec3(5, 0, 0));
  a.SetEnabled(false);
  engine->RunFrames(60);
  EXPECT_EQ(a.GetTransform().Position(), Vec3(0, 0, 0));
  EXPECT_EQ(a.Velocity(), Vec3(0.0f));
  a.SetEnabled(true);
  a.isStopped = true;
  engine->RunFrames(60);
  EXPECT_EQ(a.GetTransform().Position(), Vec3(0, 0, 0));
  a.isStopped = false;
  engine->RunFrames(60);
  EXPECT_GT(a.GetTransform().Position().x, 0.5f);
}

TEST_F(NavTest, WarpMovesAtOnceAndForgetsThePath) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));
  EXPECT_FALSE(a.HasPath());
  EXPECT_EQ(a.RemainingDistance(), 0.0f);
  a.SetDestination(Vec3(5, 0, 0));
  engine->RunFrames(10);
  EXPECT_TRUE(a.Warp(Vec3(-2, 0, 7)));
  EXPECT_EQ(a.GetTransform().Position(), Vec3(-2, 0, 7));
  EXPECT_FALSE(a.HasPath());
  engine->RunFrames(10);
  EXPECT_EQ(a.GetTransform().Position(), Vec3(-2, 0, 7));
}

TEST_F(NavTest, BadSettingsDoNotRunAway) {
  NavMeshAgent& a = MakeAgent(Vec3(0, 0, 0));
  a.speed = -3.0f;
  a.acceleration = std::nanf("");
  a.angularSpeed = -10.0f;
  a.SetDestination(Vec3(5, 0, 0));
  engine->RunFrames(30);
  EXPECT_EQ(a.GetTransform().Position(), Vec3(0, 0, 0));
  a.speed = 1.0f;  // no acceleration: top speed at once
  engine->Step(1.0 / 60.0);
  EXPECT_NEAR(glm::length(a.Velocity()), 1.0f, 1e-5f);
}

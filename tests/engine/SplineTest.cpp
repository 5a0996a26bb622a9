// Spline paths (length, evaluation, arc-length table) and followers (speed in
// world units, end of path, rotation, bodies driven by the path).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"

using namespace engine;
using namespace engine::spline;

namespace {

std::vector<Vec3> Circle(int count, float radius) {
  std::vector<Vec3> pts;
  for (int i = 0; i < count; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    pts.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
  }
  return pts;
}

float Near(Vec3 a, Vec3 b) { return glm::length(a - b); }

class SplineTest : public testsupport::EngineFixture {
 protected:
  SplinePath& MakePath(std::vector<Vec3> pts, bool closed, SplineMode mode) {
    return engine->ActiveScene().CreateObject("Path").AddComponent<SplinePath>(std::move(pts), closed, mode);
  }
  SplineFollower& MakeFollower(SplinePath& path, float speed, EndBehavior end = EndBehavior::Stop) {
    auto& f = engine->ActiveScene().CreateObject("Rider").AddComponent<SplineFollower>();
    f.followSpeed = speed;
    f.endBehavior = end;
    f.Bind(path);
    return f;
  }
  // Runs whole 1/60 s frames; Start of new components comes first.
  void Seconds(double s) { engine->RunFrames(static_cast<int>(std::lround(s * 60.0))); }
};

}  // namespace

TEST_F(SplineTest, PolylineLengths) {
  const std::vector<Vec3> l = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  struct Case {
    std::vector<Vec3> pts;
    bool closed;
    double length;
  };
  const Case cases[] = {
      {l, false, 7.0},
      {l, true, 12.0},
      {{{0, 0, 0}, {0, 0, 10}}, false, 10.0},
      {{{0, 0, 0}, {0, 0, 10}}, true, 20.0},
      {{{1, 1, 1}}, false, 0.0},
      {{}, true, 0.0},
      {{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, false, 2.0},  // repeated point
  };
  for (const auto& c : cases) {
    SplinePath& p = MakePath(c.pts, c.closed, SplineMode::Straight);
    EXPECT_NEAR(p.Length(), c.length, 1e-5) << c.pts.size() << " points, closed " << c.closed;
  }
}

TEST_F(SplineTest, SmoothCircleIsCloseToTwoPiR) {
  SplinePath& p = MakePath(Circle(32, 5.0f), true, SplineMode::Smooth);
  double expected = 2.0 * M_PI * 5.0;
  EXPECT_NEAR(p.Length(), expected, expected * 1e-3);
  // Every point of the curve lies on the circle, and the tangent is perpendicular to the radius.
  for (double pct = 0.0; pct <= 1.0; pct += 0.0625) {
    SplineSample s = p.Evaluate(pct);
    EXPECT_NEAR(glm::length(s.position), 5.0f, 0.01f) << pct;
    EXPECT_NEAR(glm::dot(s.direction, glm::normalize(s.position)), 0.0f, 0.01f) << pct;
    EXPECT_NEAR(glm::length(s.direction), 1.0f, 1e-5f);
  }
  // Closed: the end is the start again.
  EXPECT_LT(Near(p.EvaluatePosition(0.0), p.EvaluatePosition(1.0)), 1e-4f);
  EXPECT_LT(Near(p.EvaluatePosition(0.0), Vec3(5, 0, 0)), 1e-5f);
}

TEST_F(SplineTest, SmoothPathPassesThroughItsPoints) {
  const std::vector<Vec3> pts = {{0, 0, 0}, {4, 0, 2}, {8, 1, 0}, {12, 0, 5}};
  SplinePath& p = MakePath(pts, false, SplineMode::Smooth);
  EXPECT_LT(Near(p.EvaluatePosition(0.0), pts.front()), 1e-5f);
  EXPECT_LT(Near(p.EvaluatePosition(1.0), pts.back()), 1e-4f);
  // Each inner point appears somewhere along the curve.
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    float best = 1e9f;
    for (int k = 0; k <= 2000; ++k) best = std::min(best, Near(p.EvaluatePosition(k / 2000.0), pts[i]));
    EXPECT_LT(best, 0.02f) << i;
  }
}

TEST_F(SplineTest, EqualPercentStepsAreEqualDistances) {
  // A curve with very uneven spans: the table must even them out.
  SplinePath& p = MakePath({{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 3}, {10, 0, 4}, {10, 0, 20}}, false, SplineMode::Smooth);
  const int steps = 50;
  double stepLength = p.Length() / steps;
  for (int i = 0; i < steps; ++i) {
    // Arc length of the step, measured finely along the curve.
    double arc = 0.0;
    const int fine = 40;
    for (int k = 0; k < fine; ++k) {
      double a = (i + double(k) / fine) / steps;
      double b = (i + double(k + 1) / fine) / steps;
      arc += Near(p.EvaluatePosition(a), p.EvaluatePosition(b));
    }
    EXPECT_NEAR(arc, stepLength, stepLength * 0.01) << i;
  }
}

TEST_F(SplineTest, DistanceAndPercentRoundTrip) {
  SplinePath& p = MakePath(Circle(12, 3.0f), true, SplineMode::Smooth);
  double length = p.Length();
  for (double d : {0.0, 0.001, 1.0, length / 3.0, length * 0.9, length}) {
    double pct = p.DistanceToPercent(d);
    EXPECT_NEAR(p.PercentToDistance(pct), d, 1e-9) << d;
    EXPECT_NEAR(p.EvaluateAtDistance(d).percent, pct, 1e-12) << d;
    EXPECT_LT(Near(p.EvaluateAtDistance(d).position, p.EvaluatePosition(pct)), 1e-5f) << d;
  }
  // Out of range and NaN clamp rather than run off the path.
  EXPECT_EQ(p.DistanceToPercent(-5.0), 0.0);
  EXPECT_EQ(p.DistanceToPercent(length * 3.0), 1.0);
  EXPECT_EQ(p.PercentToDistance(2.0), length);
  EXPECT_EQ(p.PercentToDistance(std::nan("")), 0.0);
}

TEST_F(SplineTest, HintedEvaluationGivesTheSameSampleWhateverTheHint) {
  // The hint only says where to start looking: every answer must equal the
  // one found by a plain search of the table, bit for bit.
  struct PathCase {
    const char* name;
    std::vector<Vec3> points;
    bool closed;
    SplineMode mode;
  };
  const PathCase paths[] = {
      {"closed smooth circle", Circle(24, 3.0f), true, SplineMode::Smooth},
      {"open smooth", {{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 3}, {10, 0, 4}}, false, SplineMode::Smooth},
      {"straight with a repeated point", {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 5}}, false, SplineMode::Straight},
      {"closed straight of two points", {{0, 0, 0}, {0, 0, 4}}, true, SplineMode::Straight},
  };
  // Small steps both ways, a wrap round, exact ends, jumps and bad input.
  std::vector<double> percents;
  for (int k = 0; k <= 300; ++k) percents.push_back(k / 300.0);
  for (int k = 300; k >= 0; k -= 7) percents.push_back(k / 300.0);
  for (double pct : {0.999, 0.001, 0.5, 0.5, 1.0, 0.0, 0.25, 0.75, -3.0, 4.0, std::nan("")}) percents.push_back(pct);

  for (const PathCase& c : paths) {
    SplinePath& p = MakePath(c.points, c.closed, c.mode);
    size_t carried = 0;
    for (double pct : percents) {
      const SplineSample want = p.EvaluateAtDistance(p.PercentToDistance(pct));
      for (size_t start : {carried, size_t{0}, size_t{1}, size_t{5000}, SIZE_MAX - 1, SIZE_MAX}) {
        size_t hint = start;
        const SplineSample got = p.Evaluate(pct, hint);
        EXPECT_EQ(got.position, want.position) << c.name << " at " << pct << " hint " << start;
        EXPECT_EQ(got.direction, want.direction) << c.name << " at " << pct << " hint " << start;
        EXPECT_EQ(got.distance, want.distance) << c.name << " at " << pct << " hint " << start;
        EXPECT_EQ(got.percent, want.percent) << c.name << " at " << pct << " hint " << start;
      }
      p.Evaluate(pct, carried);
    }
    // A hint from a longer table stays harmless after the path shrinks.
    p.SetPoints({{0, 0, 0}, {1, 0, 0}});
    const SplineSample want = p.EvaluateAtDistance(p.PercentToDistance(0.5));
    EXPECT_EQ(p.Evaluate(0.5, carried).position, want.position) << c.name;
  }
}

TEST_F(SplineTest, RiderUnderAMovingParentStaysOnThePath) {
  // The rider's object hangs under a parent that moves, turns and scales
  // between frames (and stands still for some): it must sit on the path each time.
  SplinePath& p = MakePath(Circle(8, 4.0f), true, SplineMode::Smooth);
  GameObject& parent = engine->ActiveScene().CreateObject("Carrier");
  SplineFollower& f = MakeFollower(p, 1.5f, EndBehavior::Loop);
  f.GetTransform().SetParent(&parent.GetTransform(), true);
  struct Move {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
  };
  const Move moves[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},  {{3, 1, -2}, {0, 30, 0}, {1, 1, 1}},
      {{3, 1, -2}, {0, 30, 0}, {1, 1, 1}},  {{-1, 0, 4}, {10, 0, 20}, {2, 0.5f, 1}},
      {{-1, 0, 4}, {10, 0, 20}, {2, 0.5f, 1}}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Move& m : moves) {
    Transform& t = parent.GetTransform();
    t.SetPosition(m.position);
    t.SetEulerAngles(m.euler);
    t.SetLocalScale(m.scale);
    Seconds(0.25);
    EXPECT_LT(Near(f.GetTransform().Position(), p.EvaluatePosition(f.Percent())), 1e-4f)
        << m.position.x << " " << m.euler.y << " " << m.scale.x;
  }
}

TEST_F(SplineTest, StraightPathEvaluation) {
  SplinePath& p = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false, SplineMode::Straight);
  struct Case {
    double percent;
    Vec3 position;
    Vec3 direction;
  };
  const Case cases[] = {
      {0.0, {0, 0, 0}, {1, 0, 0}},    {0.25, {5, 0, 0}, {1, 0, 0}},     {0.75, {10, 0, 5}, {0, 0, 1}},
      {1.0, {10, 0, 10}, {0, 0, 1}},  {-1.0, {0, 0, 0}, {1, 0, 0}},     {7.0, {10, 0, 10}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SplineSample s = p.Evaluate(c.percent);
    EXPECT_LT(Near(s.position, c.position), 1e-4f) << c.percent;
    EXPECT_LT(Near(s.direction, c.direction), 1e-4f) << c.percent;
  }
}

TEST_F(SplineTest, TableFollowsTransformAndPointChanges) {
  SplinePath& p = MakePath({{0, 0, 0}, {10, 0, 0}}, false, SplineMode::Straight);
  EXPECT_NEAR(p.Length(), 10.0, 1e-6);
  Transform& t = p.GetTransform();
  t.SetLocalScale(Vec3(2.0f));
  EXPECT_NEAR(p.Length(), 20.0, 1e-5);
  t.SetPosition(Vec3(0, 5, 0));
  t.SetEulerAngles(Vec3(0, 90, 0));  // local +x to world -z
  EXPECT_LT(Near(p.EvaluatePosition(0.5), Vec3(0, 5, -10)), 1e-4f);
  EXPECT_LT(Near(p.EvaluateDirection(0.5), Vec3(0, 0, -1)), 1e-4f);
  p.SetPoint(1, Vec3(0, 0, 5));
  EXPECT_NEAR(p.Length(), 10.0, 1e-5);
  p.SetPoint(9, Vec3(100, 0, 0));  // ignored
  p.AddPoint(Vec3(5, 0, 5));
  EXPECT_NEAR(p.Length(), 20.0, 1e-5);
  p.SetClosed(true);
  EXPECT_NEAR(p.Length(), 20.0 + 2.0 * std::sqrt(50.0), 1e-4);
}

TEST_F(SplineTest, FollowerMovesInWorldUnitsPerSecond) {
  // Scaled path of length 20: 2 units per second is 0.1 of it per second.
  SplinePath& p = MakePath({{0, 0, 0}, {10, 0, 0}}, false, SplineMode::Straight);
  p.GetTransform().SetLocalScale(Vec3(2, 1, 1));
  SplineFollower& f = MakeFollower(p, 2.0f);
  Seconds(1.0);
  EXPECT_NEAR(f.Distance(), 2.0, 1e-4);
  EXPECT_NEAR(f.Percent(), 0.1, 1e-5);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(2, 0, 0)), 1e-4f);
  // Game time: a time scale of 0 holds it, 2 doubles it.
  Time::SetTimeScale(0.0f);
  Seconds(1.0);
  EXPECT_NEAR(f.Distance(), 2.0, 1e-4);
  Time::SetTimeScale(2.0f);
  Seconds(1.0);
  EXPECT_NEAR(f.Distance(), 6.0, 1e-4);
}

TEST_F(SplineTest, FollowerStopsAtTheEnd) {
  SplinePath& p = MakePath({{0, 0, 0}, {0, 0, 4}}, false, SplineMode::Straight);
  SplineFollower& f = MakeFollower(p, 3.0f, EndBehavior::Stop);
  Seconds(3.0);
  EXPECT_EQ(f.Percent(), 1.0);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(0, 0, 4)), 1e-5f);
  f.followSpeed = -1.0f;  // and back
  Seconds(1.0);
  EXPECT_NEAR(f.Distance(), 3.0, 1e-4);
  Seconds(5.0);
  EXPECT_EQ(f.Percent(), 0.0);
}

TEST_F(SplineTest, FollowersWithAGapQueueAtTheEndInsteadOfPassingThrough) {
  // Three riders bound half a second apart at the same speed, as items enter a ramp.
  SplinePath& p = MakePath({{0, 0, 0}, {4.2f, 0, 0}}, false, SplineMode::Straight);
  std::vector<SplineFollower*> riders;
  for (int i = 0; i < 3; ++i) {
    riders.push_back(&MakeFollower(p, 2.0f));
    riders.back()->minimumGap = 0.9f;
    Seconds(0.5);
  }
  Seconds(4.0);
  EXPECT_EQ(riders[0]->Percent(), 1.0) << "the first waits at the end";
  EXPECT_NEAR(riders[1]->Distance(), 4.2 - 0.9, 1e-4) << "the next a gap behind it";
  EXPECT_NEAR(riders[2]->Distance(), 4.2 - 1.8, 1e-4);

  // The first leaves: the others move up at their own speed, no faster.
  Destroy(riders[0]->Owner());
  Seconds(0.25);
  EXPECT_NEAR(riders[1]->Distance(), 3.3 + 0.5, 1e-3);
  Seconds(1.0);
  EXPECT_EQ(riders[1]->Percent(), 1.0);
  EXPECT_NEAR(riders[2]->Distance(), 3.3, 1e-3);

  // A stopped rider holds the one behind; going backwards is never held; without a gap they overlap.
  SplinePath& q = MakePath({{0, 0, 10}, {10, 0, 10}}, false, SplineMode::Straight);
  SplineFollower& front = MakeFollower(q, 0.0f);
  front.SetDistance(2.0);
  SplineFollower& back = MakeFollower(q, 3.0f);
  back.minimumGap = 0.5f;
  Seconds(2.0);
  EXPECT_NEAR(back.Distance(), 1.5, 1e-4);
  back.followSpeed = -1.0f;
  Seconds(1.0);
  EXPECT_NEAR(back.Distance(), 0.5, 1e-3);
  back.minimumGap = 0.0f;
  back.followSpeed = 3.0f;
  Seconds(2.0);
  EXPECT_NEAR(back.Distance(), 6.5, 1e-3) << "no gap: it passes through";

  // One that leaves the path with its object still standing there (it stepped
  // off): the next keeps its gap to the object until the object has moved on.
  SplinePath& r = MakePath({{0, 0, 20}, {4, 0, 20}}, false, SplineMode::Straight);
  SplineFollower& first = MakeFollower(r, 2.0f);
  first.minimumGap = 0.9f;
  Seconds(2.5);
  SplineFollower& second = MakeFollower(r, 2.0f);
  second.minimumGap = 0.9f;
  GameObject& stepped = first.Owner();
  Destroy(first);
  Seconds(3.0);
  EXPECT_NEAR(second.Distance(), 4.0 - 0.9, 0.04) << "held short of the object that left";
  stepped.GetTransform().SetPosition({6, 0, 23});
  Seconds(1.0);
  EXPECT_EQ(second.Percent(), 1.0) << "free once it has moved on";
}

TEST_F(SplineTest, FollowerLoopsRound) {
  // Closed square of side 10, length 40: 10 units/s for 5 s ends 10 units past the start.
  SplinePath& square = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, SplineMode::Straight);
  SplineFollower& f = MakeFollower(square, 10.0f, EndBehavior::Loop);
  Seconds(5.0);
  EXPECT_NEAR(f.Distance(), 10.0, 1e-3);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(10, 0, 0)), 1e-3f);
  // An open path loops by starting over; backwards wraps to the end.
  SplinePath& line = MakePath({{0, 0, 0}, {0, 0, 6}}, false, SplineMode::Straight);
  SplineFollower& g = MakeFollower(line, -4.0f, EndBehavior::Loop);
  Seconds(1.0);
  EXPECT_NEAR(g.Distance(), 2.0, 1e-3);
}

TEST_F(SplineTest, SpeedZeroStandsStill) {
  SplinePath& p = MakePath(Circle(16, 2.0f), true, SplineMode::Smooth);
  SplineFollower& f = MakeFollower(p, 0.0f, EndBehavior::Loop);
  f.SetPercent(0.3);
  Vec3 before = f.GetTransform().Position();
  Quat rotBefore = f.GetTransform().Rotation();
  Seconds(2.0);
  EXPECT_EQ(f.Percent(), 0.3);
  EXPECT_LT(Near(f.GetTransform().Position(), before), 1e-6f);
  EXPECT_NEAR(std::fabs(glm::dot(f.GetTransform().Rotation(), rotBefore)), 1.0f, 1e-6f);
}

TEST_F(SplineTest, SetDistancePlacesEvenlySpacedRiders) {
  // Four riders at L / (N / (i + 1)) on a closed path of length 20.
  SplinePath& p = MakePath({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {0, 0, 5}}, true, SplineMode::Straight);
  const int n = 4;
  float length = static_cast<float>(p.Length());
  const Vec3 expected[] = {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}, {0, 0, 0}};
  for (int i = 0; i < n; ++i) {
    SplineFollower& f = MakeFollower(p, 0.0f, EndBehavior::Loop);
    f.SetDistance(length / (static_cast<float>(n) / static_cast<float>(i + 1)));
    EXPECT_NEAR(f.Percent(), (i + 1) / 4.0, 1e-9) << i;
    EXPECT_LT(Near(f.GetTransform().Position(), expected[i]), 1e-4f) << i;
  }
}

TEST_F(SplineTest, RotationFollowsThePathOnlyWhenAsked) {
  SplinePath& p = MakePath({{0, 0, 0}, {10, 0, 0}}, false, SplineMode::Straight);
  SplineFollower& turning = MakeFollower(p, 1.0f);
  Seconds(0.5);
  EXPECT_LT(Near(turning.GetTransform().Forward(), Vec3(1, 0, 0)), 1e-5f);
  EXPECT_LT(Near(turning.GetTransform().Up(), Vec3(0, 1, 0)), 1e-5f);

  auto& still = engine->ActiveScene().CreateObject("Still").AddComponent<SplineFollower>();
  still.applyRotation = false;
  still.GetTransform().SetEulerAngles(Vec3(90, 90, 0));
  Quat authored = still.GetTransform().Rotation();
  still.Bind(p);
  Seconds(0.5);
  EXPECT_NEAR(std::fabs(glm::dot(still.GetTransform().Rotation(), authored)), 1.0f, 1e-6f);
  EXPECT_GT(still.GetTransform().Position().x, 0.4f);
}

TEST_F(SplineTest, RiderOnAStraightStretchIsTurnedAgainAfterAnyChange) {
  // Along a straight line the direction repeats frame after frame; whatever
  // else changes in between, the rider ends up turned exactly as a rider
  // placed afresh at the same point.
  struct Case {
    const char* what;
    void (*change)(SplineFollower& rider, Transform& carrier);
    bool underCarrier;
  };
  const Case cases[] = {
      {"nothing", [](SplineFollower&, Transform&) {}, true},
      {"object turned", [](SplineFollower& f, Transform&) { f.GetTransform().SetEulerAngles({0, 45, 0}); }, true},
      {"offset changed", [](SplineFollower& f, Transform&) { f.rotationOffset = EulerToQuat({0, 0, 30}); }, true},
      {"parent turned", [](SplineFollower&, Transform& c) { c.SetEulerAngles({0, 30, 0}); }, true},
      {"left its parent", [](SplineFollower& f, Transform&) { f.GetTransform().SetParent(nullptr); }, false},
  };
  SplinePath& p = MakePath({{0, 0, 0}, {100, 0, 0}}, false, SplineMode::Straight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& carrier = engine->ActiveScene().CreateObject("Carrier").GetTransform();
    carrier.SetEulerAngles({0, -20, 0});
    SplineFollower& f = MakeFollower(p, 1.0f);
    f.GetTransform().SetParent(&carrier, true);
    Seconds(0.1);
    c.change(f, carrier);
    Seconds(0.1);
    auto& fresh = engine->ActiveScene().CreateObject("Fresh").AddComponent<SplineFollower>();
    if (c.underCarrier) fresh.GetTransform().SetParent(&carrier, true);
    fresh.rotationOffset = f.rotationOffset;
    fresh.Bind(p);
    fresh.SetPercent(f.Percent());
    EXPECT_EQ(f.GetTransform().LocalRotation(), fresh.GetTransform().LocalRotation());
    EXPECT_LT(Near(f.GetTransform().Position(), fresh.GetTransform().Position()), 1e-6f);
    Destroy(carrier.Owner());
    Destroy(fresh.Owner());
    Seconds(1.0 / 60.0);
  }
}

TEST_F(SplineTest, FollowerDrivesADynamicBodyAndZeroesItsVelocity) {
  SplinePath& p = MakePath({{0, 3, 0}, {10, 3, 0}}, false, SplineMode::Straight);
  SplineFollower& f = MakeFollower(p, 1.0f);
  f.Owner().AddComponent<SphereCollider>();
  Rigidbody& body = f.Owner().AddComponent<Rigidbody>();
  Seconds(2.0);
  // Gravity acts within each fixed step, but the path puts the object back.
  EXPECT_NEAR(f.GetTransform().Position().y, 3.0f, 1e-5f);
  EXPECT_EQ(body.velocity, Vec3(0.0f));
  EXPECT_NEAR(f.GetTransform().Position().x, 2.0f, 1e-3f);
}

TEST_F(SplineTest, FollowerStopsWhenItsPathDies) {
  SplinePath& p = MakePath({{0, 0, 0}, {10, 0, 0}}, false, SplineMode::Straight);
  SplineFollower& f = MakeFollower(p, 1.0f);
  Seconds(1.0);
  Destroy(p.Owner());
  engine->Step(1.0 / 60.0);  // the path lives to the end of this frame
  Vec3 at = f.GetTransform().Position();
  Seconds(1.0);
  EXPECT_EQ(f.Path(), nullptr);
  EXPECT_LT(Near(f.GetTransform().Position(), at), 1e-6f);
}

TEST_F(SplineTest, CopiedTemplateFollowsItsOwnCopyOfThePath) {
  Scene templates("Templates", -1, false);
  GameObject& root = templates.CreateObject("Track");
  auto& path = root.AddComponent<SplinePath>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}, false, SplineMode::Straight);
  GameObject& cart = templates.CreateObject("Cart", &root.GetTransform());
  cart.AddComponent<SplineFollower>().Bind(path);

  GameObject& copy = engine->ActiveScene().Instantiate(root, Vec3(0, 0, 5), QuatIdentity());
  auto* copiedPath = copy.GetComponent<SplinePath>();
  auto* copiedFollower = copy.GetComponentInChildren<SplineFollower>();
  ASSERT_NE(copiedFollower, nullptr);
  EXPECT_EQ(copiedFollower->Path(), copiedPath);
  EXPECT_EQ(cart.GetComponent<SplineFollower>()->Path(), &path);
}

TEST_F(SplineTest, CopiedPathMeasuresItsOwnPlacement) {
  // The template's table is built and current before the copy is made.
  Scene templates("Templates", -1, false);
  GameObject& root = templates.CreateObject("Track");
  auto& path = root.AddComponent<SplinePath>(std::vector<Vec3>{{0, 0, 0}, {4, 0, 0}}, false, SplineMode::Straight);
  ASSERT_NEAR(path.Length(), 4.0, 1e-6);

  GameObject& copy = engine->ActiveScene().Instantiate(root, Vec3(0, 0, 5), QuatIdentity());
  copy.GetTransform().SetLocalScale(Vec3(2.0f));
  const SplinePath& copied = *copy.GetComponent<SplinePath>();
  EXPECT_NEAR(copied.Length(), 8.0, 1e-5);
  EXPECT_LT(Near(copied.EvaluatePosition(0.5), Vec3(4, 0, 5)), 1e-4f);
  EXPECT_NEAR(path.Length(), 4.0, 1e-6);
}

TEST_F(SplineTest, TableStaysGoodWhileTheTransformRestsAndFollowsItsNextMove) {
  SplinePath& p = MakePath({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, false, SplineMode::Smooth);
  const SplineSample first = p.Evaluate(0.3);
  // Reading the world placement without changing it keeps the table as it is.
  (void)p.GetTransform().Position();
  const SplineSample again = p.Evaluate(0.3);
  EXPECT_EQ(again.position, first.position);
  EXPECT_EQ(again.direction, first.direction);
  EXPECT_EQ(again.distance, first.distance);
  // Any move after that is seen by the very next look-up.
  p.GetTransform().SetPosition(Vec3(0, 2, 0));
  EXPECT_LT(Near(p.Evaluate(0.3).position, first.position + Vec3(0, 2, 0)), 1e-5f);
  p.GetTransform().SetLocalScale(Vec3(3.0f));
  EXPECT_NEAR(p.Length(), 3.0 * again.distance / 0.3, 1e-3);
}

TEST_F(SplineTest, DegeneratePathsSitAtTheirPoint) {
  SplinePath& empty = MakePath({}, false, SplineMode::Smooth);
  empty.GetTransform().SetPosition(Vec3(1, 2, 3));
  EXPECT_LT(Near(empty.EvaluatePosition(0.5), Vec3(1, 2, 3)), 1e-6f);
  EXPECT_LT(Near(empty.EvaluateDirection(0.5), Vec3(0, 0, 1)), 1e-6f);
  SplinePath& single = MakePath({{4, 0, 0}}, true, SplineMode::Smooth);
  EXPECT_LT(Near(single.EvaluatePosition(0.7), Vec3(4, 0, 0)), 1e-6f);
  SplineFollower& f = MakeFollower(single, 5.0f, EndBehavior::Loop);
  Seconds(0.5);
  EXPECT_EQ(f.Percent(), 0.0);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(4, 0, 0)), 1e-6f);
}

TEST_F(SplineTest, RiderWaitsAtTheEndOfARampWithoutFalling) {
  // A ramp item: dynamic body, stop at the end, held there by the path while
  // gravity keeps pulling, and still at speed 0.
  SplinePath& ramp = MakePath({{0, 1, 0}, {2, 1, 0}, {4, 0.5f, 0}}, false, SplineMode::Smooth);
  SplineFollower& f = MakeFollower(ramp, 4.0f, EndBehavior::Stop);
  f.Owner().AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.2f});
  f.Owner().AddComponent<Rigidbody>();
  Seconds(3.0);
  EXPECT_EQ(f.Percent(), 1.0);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(4, 0.5f, 0)), 1e-4f);
  f.followSpeed = 0.0f;
  Seconds(1.0);
  EXPECT_LT(Near(f.GetTransform().Position(), Vec3(4, 0.5f, 0)), 1e-4f);
}

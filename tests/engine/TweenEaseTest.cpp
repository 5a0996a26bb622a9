// Easing curves of the tween library against their closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSettings.h"

namespace tw = engine::tween;
using tw::Ease;

namespace {

// Easing curves are evaluated in float and compared with formulas written out here in double. The
// table pairs each curve with its formula, and one helper supplies the default shape parameters
// that the curve's family expects. The flash family has no entry in the table, so it is checked by
// its corner values and by its relation to the plain flash. The remaining tests cover end points,
// times out of range, the effect of the shape parameters, and names.
constexpr double kPi = 3.14159265358979323846;
// The overshoot in the Back formulas below. The comparison holds only while it agrees with the
// default backOvershoot in Settings.
constexpr double kBack = 1.70158;

// Four parabolas with the same steepness, meeting at height 1. As n equals d * d, the first
// reaches 1 at t = 1 / d. The later ones have their low points at 0.75, 0.9375 and 0.984375; at t
// = 2 / d the second gives 0.25 + 0.75 = 1, and at t = 1 the last gives 0.015625 + 0.984375 = 1.
double OutBounce(double t) {
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
  if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
  return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// Elastic with amplitude 1 and period 0.3: c = 2π / 3 per tenth of the cycle.
double InElastic(double t) {
  // The wave doesn't quite reach zero by itself: at t = 0 the formula gives about -0.0005, far
  // more than the tolerance of the comparison, so the ends are returned directly.
  if (t == 0 || t == 1) return t;
  return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * 2 * kPi / 3);
}
double OutElastic(double t) {
  // The mirror case of InElastic: here the formula misses at t = 1, where it gives about 1.0005.
  if (t == 0 || t == 1) return t;
  return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * 2 * kPi / 3) + 1;
}

struct Curve {
  Ease ease;
  std::function<double(double)> closed;
};

// The InOut entries switch formula at t = 0.5, and both halves have to give 0.5 there. A curve
// added to the library is compared with a formula only once it has a row here.
const Curve kCurves[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return t * (2 - t); }},
    {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
    {Ease::InCubic, [](double t) { return std::pow(t, 3); }},
    {Ease::OutCubic, [](double t) { return std::pow(t - 1, 3) + 1; }},
    {Ease::InOutCubic, [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 1 - std::pow(2 - 2 * t, 3) / 2; }},
    {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
    {Ease::InOutQuart, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(2 - 2 * t, 4) / 2; }},
    {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, [](double t) { return 1 + std::pow(t - 1, 5); }},
    {Ease::InOutQuint, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(2 - 2 * t, 5) / 2; }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo,
     [](double t) {
       // Without this the exponentials would leave about 0.0005 at the start and 0.9995 at the
       // end.
       if (t == 0 || t == 1) return t;
       return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, 10 - 20 * t)) / 2;
     }},
    {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](double t) { return std::sqrt(t * (2 - t)); }},
    {Ease::InOutCirc,
     [](double t) {
       return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(2 - 2 * t, 2)) + 1) / 2;
     }},
    {Ease::InElastic, InElastic},
    {Ease::OutElastic, OutElastic},
    {Ease::InOutElastic, [](double t) { return t < 0.5 ? InElastic(2 * t) / 2 : 0.5 + OutElastic(2 * t - 1) / 2; }},
    {Ease::InBack, [](double t) { return t * t * ((kBack + 1) * t - kBack); }},
    {Ease::OutBack, [](double t) { return 1 + (t - 1) * (t - 1) * ((kBack + 1) * (t - 1) + kBack); }},
    {Ease::InOutBack,
     [](double t) {
       // The combined curve uses a larger overshoot than the single ones, about 2.595. It cancels
       // out at the middle: the first half approaches ((s + 1) - s) / 2 = 0.5 and the second
       // starts at 2 / 2 / 2 + 0, that is (0 + 2) / 2 scaled to the half-way value.
       const double s = kBack * 1.525;
       if (t < 0.5) return std::pow(2 * t, 2) * ((s + 1) * 2 * t - s) / 2;
       return (std::pow(2 * t - 2, 2) * ((s + 1) * (2 * t - 2) + s) + 2) / 2;
     }},
    {Ease::InBounce, [](double t) { return 1 - OutBounce(1 - t); }},
    {Ease::OutBounce, OutBounce},
    {Ease::InOutBounce,
     [](double t) { return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
};

// Evaluates with the shape parameters a tween takes by default.
float WithDefaults(Ease ease, float t) {
  tw::Settings s;
  bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  bool flash = ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
  // The last two arguments of Evaluate change meaning with the family: amplitude and period for
  // elastic, number of arrivals and damping for flash, overshoot for Back. Passing one family's
  // values to another would bend the curve wrongly.
  if (elastic) return tw::Evaluate(ease, t, s.elasticAmplitude, s.elasticPeriod);
  if (flash) return tw::Evaluate(ease, t, s.flashCount, s.flashDamping);
  return tw::Evaluate(ease, t, s.backOvershoot, 0.0f);
}

}  // namespace

TEST(Ease, MatchesClosedFormsAtSamplePoints) {
  // 0.45, 0.5 and 0.55 surround the point where the InOut curves change formula, and 0 and 1
  // exercise the special cases at the ends.
  const double samples[] = {0.0, 0.05, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5, 0.55, 0.7, 0.75, 0.8, 0.9, 0.95, 1.0};
  for (const Curve& c : kCurves) {
    for (double t : samples) {
      EXPECT_NEAR(WithDefaults(c.ease, static_cast<float>(t)), c.closed(t), 2e-5)
          << tw::EaseName(c.ease) << " at t=" << t;
    }
  }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Casting the index relies on the enum values running from 0 without gaps. This loop also
  // reaches the flash curves, which the formula table leaves out.
  for (int i = 0; i < tw::kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(WithDefaults(e, 0.0f), 0.0f) << tw::EaseName(e);
    // Equality is exact on purpose: a small remainder would leave a finished tween slightly off
    // its target.
    EXPECT_EQ(WithDefaults(e, 1.0f), 1.0f) << tw::EaseName(e);
  }
}

TEST(Ease, TimesOutsideTheCycleAreClamped) {
  EXPECT_EQ(tw::Evaluate(Ease::OutQuad, -0.5f, 0, 0), 0.0f);
  // Unclamped, the quadratic would give 0.75 at 1.5 and -1.25 at -0.5. NaN needs its own rule
  // because comparisons with it are false; it counts as the start.
  EXPECT_EQ(tw::Evaluate(Ease::OutQuad, 1.5f, 0, 0), 1.0f);
  EXPECT_EQ(tw::Evaluate(Ease::OutQuad, std::nanf(""), 0, 0), 0.0f);
}

TEST(Ease, BackOvershootsByTenPercentWithTheDefault) {
  float peak = 0.0f;
  // The top lies near t = 0.58, so it has to be searched for in fine steps. With an overshoot of 3
  // the same curve peaks at about 1.25.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, WithDefaults(Ease::OutBack, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 0.001f);
  // A larger overshoot swings further.
  float bigger = 0.0f;
  for (int i = 0; i <= 1000; ++i) bigger = std::max(bigger, tw::Evaluate(Ease::OutBack, i / 1000.0f, 3.0f, 0.0f));
  EXPECT_GT(bigger, peak + 0.05f);
}

TEST(Ease, ElasticAmplitudeAndPeriodShapeTheWave) {
  // A shorter period gives more swings, so the value crosses 1 more often.
  auto crossings = [](float period) {
    int n = 0;
    float prev = 0.0f;
    for (int i = 1; i <= 2000; ++i) {
      float v = tw::Evaluate(Ease::OutElastic, i / 2000.0f, 1.0f, period);
      // The product is negative when two neighbouring samples lie on opposite sides of 1. With
      // period 0.3 the wave meets 1 at 0.075, 0.225 and so on, every half period.
      if ((prev - 1.0f) * (v - 1.0f) < 0.0f) ++n;
      prev = v;
    }
    return n;
  };
  EXPECT_GT(crossings(0.1f), crossings(0.3f));
  // A larger amplitude swings higher.
  EXPECT_GT(tw::Evaluate(Ease::OutElastic, 0.07f, 2.0f, 0.3f), tw::Evaluate(Ease::OutElastic, 0.07f, 1.0f, 0.3f));
}

// The flash runs to the end and back; with the defaults (three arrivals, half
// damping) the corners are 0, 1, 0.5, 1, 0.75, 1 at fifths of the cycle.
TEST(Ease, FlashRunsToTheEndAndBackWithDamping) {
  struct Case { float t, expected; };
  // Three arrivals make five equal legs, each 0.2 long. The last three rows are midpoints that
  // show the legs are straight: 0.3 lies halfway from 1 down to 0.5, so it gives 0.75.
  const Case corners[] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 0.5f}, {0.6f, 1.0f}, {0.8f, 0.75f}, {1.0f, 1.0f},
                          {0.1f, 0.5f}, {0.3f, 0.75f}, {0.9f, 0.875f}};
  for (const Case& c : corners) {
    EXPECT_NEAR(WithDefaults(Ease::Flash, c.t), c.expected, 1e-5) << "t=" << c.t;
  }
  // One arrival is a straight run; no damping swings back to the start each time.
  EXPECT_NEAR(tw::Evaluate(Ease::Flash, 0.3f, 1.0f, 0.5f), 0.3f, 1e-6);
  // Two arrivals make three legs, so 2/3 is the low point between them, and without damping that
  // low point is 0.
  EXPECT_NEAR(tw::Evaluate(Ease::Flash, 2.0f / 3.0f, 2.0f, 0.0f), 0.0f, 1e-5);
  // Full damping never comes back at all.
  EXPECT_NEAR(tw::Evaluate(Ease::Flash, 0.5f, 3.0f, 1.0f), 1.0f, 1e-6);
}

TEST(Ease, FlashVariantsWarpTimeBeforeTheFlash) {
  const float samples[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  for (float t : samples) {
    EXPECT_NEAR(WithDefaults(Ease::InFlash, t), WithDefaults(Ease::Flash, t * t), 1e-5);
    EXPECT_NEAR(WithDefaults(Ease::OutFlash, t), WithDefaults(Ease::Flash, t * (2 - t)), 1e-5);
    // The same ease-in-out quadratic as in the table, in another form: t = 0.7 becomes 1 - 0.36 /
    // 2 = 0.82. The flash is then read at that time, so only the timing of the corners moves.
    float inOut = t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    EXPECT_NEAR(WithDefaults(Ease::InOutFlash, t), WithDefaults(Ease::Flash, inOut), 1e-5);
  }
}

TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < tw::kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    Ease back = Ease::Linear;
    ASSERT_TRUE(tw::EaseFromName(tw::EaseName(e), back)) << i;
    EXPECT_EQ(back, e);
  }
  // Starting from a value other than Linear shows that a failed lookup leaves the output alone
  // instead of writing a default.
  Ease untouched = Ease::OutBack;
  EXPECT_FALSE(tw::EaseFromName("NoSuchEase", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
  EXPECT_EQ(tw::EaseName(static_cast<Ease>(200)), "Linear");
}

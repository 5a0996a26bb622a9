/*
 * Turns normalised time into an eased fraction. Evaluate settles times at or beyond either end
 * itself, then one switch hands the rest to a closed formula or to a small helper in the unnamed
 * namespace. Several In, Out and InOut cases share a helper, mirrored in time or halved and
 * rescaled, so a change to one helper reaches several curves. Nothing here keeps state, and the
 * name lookups depend on a table laid out in the order of the enumeration.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::tween {
namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPiF;

float Pow(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InPower(float t, int n) { return Pow(t, n); }
float OutPower(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
// Each half is a power curve squeezed into half the time and half the height. The factor 2^(n-1)
// makes them meet: for n = 2 at t = 0.5 the first form tends to 2 * 0.25 = 0.5 and the second
// gives 1 - 1 * 0.5 = 0.5.
float InOutPower(float t, int n) {
  if (t < 0.5f) return Pow(2.0f, n - 1) * Pow(t, n);
  return 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}

// Four parabolas with the same curvature, each shifted so that neighbours meet at 1. At t = 1 /
// 2.75 the first gives 7.5625 / 7.5625 = 1 and the second 0.25 + 0.75 = 1; the added constants are
// the low points of the bounces.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Phase shift that makes an elastic wave of amplitude a and period p start at 0.
float ElasticShift(float a, float p) { return p / kTwoPi * std::asin(1.0f / a); }

// Needs a >= 1, or the asin in ElasticShift has no value, and p > 0; Evaluate sees to both. The
// early returns give exact ends, as the formula itself leaves a small remainder of up to a * 2^-10
// at t = 0.
float InElastic(float t, float a, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float s = ElasticShift(a, p);
  return -(a * std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float s = ElasticShift(a, p);
  return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
  if (t < 0.5f) return 0.5f * InElastic(2.0f * t, a, p);
  return 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, a, p);
}

// The flash: the value runs to the end and back `count` - 1 times before it
// settles there, each run back falling short of the last by the damping. The
// runs are straight lines of equal length in time, so the curve is continuous
// and a time warp in front of it gives the In/Out/InOut variants.
float FlashCurve(float t, float countParam, float dampingParam) {
  // At least one run to the end, so halfSwings is at least 1; a count of 1 is a single straight
  // run from 0 to 1.
  int count = std::max(1, static_cast<int>(std::lround(countParam)));
  float keep = 1.0f - std::clamp(dampingParam, 0.0f, 1.0f);  // depth kept from one swing back to the next
  int halfSwings = 2 * count - 1;
  float u = t * static_cast<float>(halfSwings);
  // Rounding can bring u up to halfSwings itself; the cap keeps that moment in the last run, with
  // f = 1.
  int i = std::min(static_cast<int>(u), halfSwings - 1);
  float f = u - static_cast<float>(i);
  // Low point reached at the end of swing back m (1-based): 1 - keep^m.
  auto low = [keep](int m) { return 1.0f - Pow(keep, m); };
  // Even runs climb to 1 and odd runs fall back. With count 2 and damping 0.5 there are 3 runs: t
  // = 0.5 gives u = 1.5, so i = 1, f = 0.5, and the value is 1 + (0.5 - 1) * 0.5 = 0.75 on the way
  // down to 0.5.
  if (i % 2 == 0) {
    float from = i == 0 ? 0.0f : low(i / 2);
    return from + (1.0f - from) * f;
  }
  float to = low((i + 1) / 2);
  return 1.0f + (to - 1.0f) * f;
}

// Must stay in the order of the enumeration, since both lookups convert between index and Ease by
// a plain cast. A missing name would still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};

}  // namespace

float Evaluate(Ease ease, float t, float overshoot, float period) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPiF * 0.5f);
    case Ease::OutSine: return std::sin(t * kPiF * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return InPower(t, 2);
    case Ease::OutQuad: return OutPower(t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return InPower(t, 3);
    case Ease::OutCubic: return OutPower(t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return InPower(t, 4);
    case Ease::OutQuart: return OutPower(t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return InPower(t, 5);
    case Ease::OutQuint: return OutPower(t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) * 0.5f;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      // The shape is repaired here because asin(1 / a) needs a >= 1 and the wave divides by p. A
      // period that is zero, negative or NaN becomes 0.3.
      float a = std::max(1.0f, overshoot);
      float p = period > 0.0f ? period : 0.3f;
      if (ease == Ease::InElastic) return InElastic(t, a, p);
      if (ease == Ease::OutElastic) return OutElastic(t, a, p);
      return InOutElastic(t, a, p);
    }
    // The subtracted square pulls the value below 0 first: with overshoot 2 at t = 0.5 it is 3 *
    // 0.125 - 2 * 0.25 = -0.125.
    case Ease::InBack: return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
    }
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((s + 1.0f) * u - s) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    case Ease::Flash: return FlashCurve(t, overshoot, period);
    case Ease::InFlash: return FlashCurve(InPower(t, 2), overshoot, period);
    case Ease::OutFlash: return FlashCurve(OutPower(t, 2), overshoot, period);
    case Ease::InOutFlash: return FlashCurve(InOutPower(t, 2), overshoot, period);
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return (i >= 0 && i < kEaseCount) ? kNames[static_cast<size_t>(i)] : kNames[0];
}

// An exact, case-sensitive search; `out` keeps its old value when nothing matches.
bool EaseFromName(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine::tween

#include "app/render/HandSprite.h"

#include <algorithm>
#include <cmath>

namespace brindle::render {
namespace {

using engine::Vec2;
using engine::Vec4;

// The hand in units of half the rect's smaller side, y up, the fingertip at (0, 1).
struct Part {
  Vec2 centre;
  Vec2 half;
  float degrees;
  bool ellipse;
};

constexpr Part kParts[] = {
    {{0.12f, -0.42f}, {0.46f, 0.40f}, 0.0f, false},   // fist
    {{-0.34f, -0.34f}, {0.12f, 0.26f}, 35.0f, false},  // thumb
    {{0.30f, -0.05f}, {0.16f, 0.15f}, 0.0f, true},     // curled fingers' knuckles
    {{0.50f, -0.13f}, {0.13f, 0.13f}, 0.0f, true},
    {{0.0f, 0.30f}, {0.17f, 0.50f}, 0.0f, false},      // index finger
    {{0.0f, 0.80f}, {0.17f, 0.17f}, 0.0f, true},       // its tip
};
constexpr size_t kPartCount = sizeof(kParts) / sizeof(kParts[0]);
static_assert(2 * kPartCount == kHandShapeCount, "one outline and one fill per part");

// The outline's width, in the same units.
constexpr float kOutline = 0.07f;
constexpr Vec4 kOutlineColor{0.16f, 0.12f, 0.20f, 1.0f};

}  // namespace

std::array<SpriteShape, kHandShapeCount> HandShapes(const engine::ui::UiDrawItem& item) {
  const Vec2 centre = 0.5f * (item.min + item.max);
  const float unit = 0.5f * std::min(item.max.x - item.min.x, item.max.y - item.min.y);
  const float turn = item.rotationDegrees * engine::kDeg2Rad;
  const float c = std::cos(turn), s = std::sin(turn);
  std::array<SpriteShape, kHandShapeCount> shapes{};
  for (size_t i = 0; i < kPartCount; ++i) {
    const Part& part = kParts[i];
    const Vec2 local = part.centre * unit;
    SpriteShape fill;
    fill.centre = centre + Vec2(local.x * c - local.y * s, local.x * s + local.y * c);
    fill.half = part.half * unit;
    fill.degrees = item.rotationDegrees + part.degrees;
    fill.ellipse = part.ellipse;
    fill.color = item.color;
    SpriteShape outline = fill;
    outline.half += Vec2(kOutline * unit);
    outline.color = Vec4(kOutlineColor.x, kOutlineColor.y, kOutlineColor.z, kOutlineColor.w * item.color.w);
    // Every outline goes behind every fill, so the parts join without seams.
    shapes[i] = outline;
    shapes[kPartCount + i] = fill;
  }
  return shapes;
}

}  // namespace brindle::render

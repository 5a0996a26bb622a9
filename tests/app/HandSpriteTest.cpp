// The "hand" sprite's shapes: the fingertip where the guide expects it (top
// centre of a square rect, turning with the rect), the hand inside its rect,
// outlines behind the fill, and the item's alpha on both.
#include "app/render/HandSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace brindle::render {
namespace {

using engine::Vec2;

engine::ui::UiDrawItem HandItem(Vec2 min, Vec2 max, float degrees) {
  engine::ui::UiDrawItem item;
  item.sprite = kHandSprite;
  item.min = min;
  item.max = max;
  item.rotationDegrees = degrees;
  item.color = {1.0f, 0.95f, 0.88f, 0.5f};
  return item;
}

// How far the fill reaches along unit `direction`, and the centre of the shape that reaches
// farthest. Each shape counts as its turned box, exact along a shape's own axes (the fingertip's).
float Farthest(const std::array<SpriteShape, kHandShapeCount>& shapes, Vec2 direction, Vec2* where) {
  float best = -1e30f;
  for (size_t i = kHandShapeCount / 2; i < shapes.size(); ++i) {
    const SpriteShape& s = shapes[i];
    const float a = s.degrees * engine::kDeg2Rad;
    const Vec2 u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
    const float reach = glm::dot(s.centre, direction) + std::fabs(glm::dot(direction, u)) * s.half.x +
                        std::fabs(glm::dot(direction, v)) * s.half.y;
    if (reach > best) {
      best = reach;
      *where = s.centre;
    }
  }
  return best;
}

TEST(HandSprite, TheFingertipIsAtTheTopCentreAndTurnsWithTheRect) {
  struct Case {
    float degrees;
    Vec2 tipDirection;
  };
  const Case cases[] = {{0.0f, {0.0f, 1.0f}}, {180.0f, {0.0f, -1.0f}}, {90.0f, {-1.0f, 0.0f}}};
  const Vec2 min{200.0f, 300.0f}, max{300.0f, 400.0f};
  const Vec2 centre = 0.5f * (min + max);
  for (const Case& c : cases) {
    const auto shapes = HandShapes(HandItem(min, max, c.degrees));
    Vec2 at{0.0f};
    const float reach = Farthest(shapes, c.tipDirection, &at);
    EXPECT_NEAR(reach, glm::dot(centre, c.tipDirection) + 50.0f, 2.5f) << c.degrees << ": the tip meets the rect's edge";
    const Vec2 side{-c.tipDirection.y, c.tipDirection.x};
    EXPECT_NEAR(glm::dot(at - centre, side), 0.0f, 1.0f) << c.degrees << ": on the centre line";
  }
}

TEST(HandSprite, StaysInsideItsRectWithTheOutlinesBehindInTheItemsAlpha) {
  const Vec2 min{10.0f, 20.0f}, max{160.0f, 170.0f};
  const auto shapes = HandShapes(HandItem(min, max, 0.0f));
  for (size_t i = 0; i < shapes.size(); ++i) {
    const SpriteShape& s = shapes[i];
    const float r = std::max(s.half.x, s.half.y);  // a bound that holds for the turned thumb too
    EXPECT_GE(s.centre.x - r, min.x - 8.0f) << i;
    EXPECT_LE(s.centre.x + r, max.x + 8.0f) << i;
    EXPECT_GE(s.centre.y - r, min.y - 8.0f) << i;
    EXPECT_LE(s.centre.y + r, max.y + 8.0f) << i;
    EXPECT_FLOAT_EQ(s.color.w, 0.5f) << i;
    const bool fill = i >= kHandShapeCount / 2;
    if (fill) {
      EXPECT_FLOAT_EQ(s.color.x, 1.0f) << i;
      // Its outline, drawn earlier, is the same shape grown, in a dark colour.
      const SpriteShape& outline = shapes[i - kHandShapeCount / 2];
      EXPECT_GT(outline.half.x, s.half.x) << i;
      EXPECT_EQ(outline.centre, s.centre) << i;
      EXPECT_LT(std::max({outline.color.x, outline.color.y, outline.color.z}), 0.3f) << i;
    }
  }
}

}  // namespace
}  // namespace brindle::render

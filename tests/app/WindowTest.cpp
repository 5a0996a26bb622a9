// brindle::render::Window: SDL's top-left window points to the engine's
// bottom-left drawable pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/Window.h"

using brindle::render::TouchToInputPixels;
using brindle::render::WindowToInputPixels;
using engine::Vec2;

TEST(Window, PointerMapsToDrawablePixelsFromTheBottomLeft) {
  struct Case {
    Vec2 point, window, drawable, expected;
  };
  const Case cases[] = {
      {{0, 0}, {720, 1280}, {720, 1280}, {0, 1280}},        // top-left corner
      {{720, 1280}, {720, 1280}, {720, 1280}, {720, 0}},    // bottom-right
      {{100, 200}, {720, 1280}, {720, 1280}, {100, 1080}},
      {{100, 200}, {360, 640}, {720, 1280}, {200, 880}},    // high-DPI: 2 pixels per point
      {{10, 10}, {0, 0}, {720, 1280}, {0, 0}},              // a zero-sized window maps nowhere
  };
  for (const Case& c : cases) {
    Vec2 p = WindowToInputPixels(c.point, c.window, c.drawable);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
}

TEST(Window, TouchMapsFromNormalisedCoordinates) {
  Vec2 p = TouchToInputPixels({0.25f, 0.75f}, {720, 1280});
  EXPECT_FLOAT_EQ(p.x, 180.0f);
  EXPECT_FLOAT_EQ(p.y, 320.0f);
}

TEST(Window, FitPortraitIsTheLargestNineBySixteenInsideTheArea) {
  struct Case {
    brindle::render::WindowSize area, expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {607, 1080}},   // a 1080p desktop: bound by its height
      {{1920, 1040}, {585, 1040}},   // less a 40-pixel panel
      {{720, 1280}, {720, 1280}},    // exactly 9:16
      {{500, 1400}, {500, 888}},     // a tall, narrow area: bound by its width
      {{3840, 2160}, {1215, 2160}},  // 4K
      {{0, 0}, {1, 1}},              // no area at all still gives a window
  };
  for (const Case& c : cases) {
    const brindle::render::WindowSize s = brindle::render::FitPortrait(c.area);
    EXPECT_EQ(s.width, c.expected.width) << c.area.width << "x" << c.area.height;
    EXPECT_EQ(s.height, c.expected.height) << c.area.width << "x" << c.area.height;
    EXPECT_LE(s.width, std::max(c.area.width, 1));
    EXPECT_LE(s.height, std::max(c.area.height, 1));
  }
}

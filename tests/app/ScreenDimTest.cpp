// brindle::render::UiRenderer's screen dimmer: which rect is folded into the colours
// under it instead of drawn, and what it does to them.
#include <gtest/gtest.h>

#include <limits>

#include "app/render/UiRenderer.h"

using brindle::render::UiRenderer;
using engine::Vec4;
using engine::ui::UiDrawItem;
using engine::ui::UiDrawKind;

namespace {

// Checks two halves of folding a screen dimmer: ScreenDimItem picks the list index of the rect to
// fold, or -1 for none, and DimColour turns that rect's colour into a multiplier in w and an
// addition in rgb. Both are called directly with hand-made items, so the expected values follow
// from a 720 by 1280 screen and the blend formula.
UiDrawItem Rect(float x0, float y0, float x1, float y1, Vec4 color) {
  UiDrawItem item;
  item.min = {x0, y0};
  item.max = {x1, y1};
  item.color = color;
  return item;
}

const Vec4 kDim(0.0f, 0.0f, 0.0f, 0.6f);

}  // namespace

TEST(ScreenDim, OnlyAFlatUnturnedTranslucentRectOverTheWholeScreenIsFolded) {
  UiDrawItem turned = Rect(-10, -10, 730, 1290, kDim);
  turned.rotationDegrees = 5.0f;
  UiDrawItem rounded = Rect(0, 0, 720, 1280, kDim);
  rounded.sprite = "rounded";
  UiDrawItem text = Rect(0, 0, 720, 1280, kDim);
  text.kind = UiDrawKind::Text;
  text.text = "Paused";
  // A comparison with NaN is false, so a coverage check built only on rejecting edges that fall
  // short would let this rect through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    UiDrawItem item;
    bool folded;
  } cases[] = {
      {"exactly the screen", Rect(0, 0, 720, 1280, kDim), true},
      {"larger than the screen", Rect(-50, -50, 800, 1400, kDim), true},
      {"one pixel short", Rect(0, 0, 719, 1280, kDim), false},
      {"opaque", Rect(0, 0, 720, 1280, Vec4(0, 0, 0, 1)), false},
      {"invisible", Rect(0, 0, 720, 1280, Vec4(0, 0, 0, 0)), false},
      {"turned", turned, false},
      {"a sprite", rounded, false},
      {"text", text, false},
      {"not a number", Rect(nan, 0, 720, 1280, kDim), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::ui::UiDrawList list = {Rect(10, 10, 100, 100, Vec4(1)), c.item, Rect(100, 400, 600, 800, Vec4(1))};
    // The candidate sits at index 1 between two small opaque rects, so 1 can only mean the
    // candidate itself, and its neighbours can't be mistaken for dimmers.
    EXPECT_EQ(UiRenderer::ScreenDimItem(list, 720, 1280), c.folded ? 1 : -1);
  }
}

TEST(ScreenDim, TheLastDimmerIsTheOneFolded) {
  const engine::ui::UiDrawList list = {Rect(0, 0, 720, 1280, kDim), Rect(10, 10, 100, 100, Vec4(1)),
                                       Rect(0, 0, 720, 1280, Vec4(0.1f, 0.2f, 0.3f, 0.5f))};
  EXPECT_EQ(UiRenderer::ScreenDimItem(list, 720, 1280), 2);
  EXPECT_EQ(UiRenderer::ScreenDimItem({}, 720, 1280), -1);
}

TEST(ScreenDim, ItsColourIsWhatBlendingItWouldLeave) {
  UiRenderer ui;
  // rgb * w + rgb: black at 0.6 keeps 0.4 of what is under it and adds nothing.
  const Vec4 black = ui.DimColour(Rect(0, 0, 720, 1280, kDim));
  // Alpha is expected in steps of 1/255: 0.6 * 255 is 153.
  EXPECT_NEAR(black.w, 1.0f - 153.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(black.x + black.y + black.z, 0.0f, 1e-6f);
  const Vec4 white = ui.DimColour(Rect(0, 0, 720, 1280, Vec4(1, 1, 1, 0.5f)));
  // Here 0.5 * 255 is 127.5, which rounds up to 128, so w is 127/255 rather than exactly one half.
  EXPECT_NEAR(white.w, 1.0f - 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(white.x, 128.0f / 255.0f, 1e-6f);
  // A pixel of 0.2 under the white dimmer ends as the blend would: 0.2 * (1 - a) + a.
  const float a = 128.0f / 255.0f;
  EXPECT_NEAR(0.2f * white.w + white.x, 0.2f * (1.0f - a) + a, 1e-6f);
}

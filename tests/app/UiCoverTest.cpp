// brindle::render::UiCover: what later opaque items hide is left out, and nothing else.
#include <gtest/gtest.h>

#include "app/render/UiCover.h"

using brindle::render::Cover;
using brindle::render::CoverRect;
using brindle::render::FindCovers;
using brindle::render::HiddenLater;
using brindle::render::UncoveredPieces;
using engine::Vec2;
using engine::Vec4;
using engine::ui::UiDrawItem;
using engine::ui::UiDrawKind;

namespace {

UiDrawItem Rect(float x0, float y0, float x1, float y1, float alpha = 1.0f, std::string sprite = "") {
  UiDrawItem item;
  item.min = {x0, y0};
  item.max = {x1, y1};
  item.color = Vec4(0.2f, 0.3f, 0.4f, alpha);
  item.sprite = std::move(sprite);
  return item;
}

bool In(const CoverRect& r, Vec2 p) { return p.x > r.min.x && p.x < r.max.x && p.y > r.min.y && p.y < r.max.y; }

}  // namespace

TEST(UiCover, OnlyUnturnedOpaqueAreasCover) {
  UiDrawItem turned = Rect(0, 0, 100, 100);
  turned.rotationDegrees = 10.0f;
  UiDrawItem text = Rect(0, 0, 100, 100);
  text.kind = UiDrawKind::Text;
  text.text = "Play";
  struct Case {
    const char* what;
    UiDrawItem item;
    size_t covers;
  } cases[] = {
      {"opaque flat rect", Rect(0, 0, 100, 100), 1},
      {"alpha that rounds to a full byte", Rect(0, 0, 100, 100, 0.999f), 1},
      {"translucent rect", Rect(0, 0, 100, 100, 0.95f), 0},
      {"turned rect", turned, 0},
      {"text", text, 0},
      {"rect too small to matter", Rect(0, 0, 10, 10), 0},
      {"rounded rect: its inside cross", Rect(0, 0, 200, 100, 1.0f, "rounded"), 2},
      {"circle: the square inside it", Rect(0, 0, 100, 100, 1.0f, "circle"), 1},
      {"small circle: no flat inside", Rect(0, 0, 10, 10, 1.0f, "circle"), 0},
      {"hand: made of turned shapes", Rect(0, 0, 100, 100, 1.0f, "hand"), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCovers({c.item}, 6.0f).size(), c.covers) << c.what;
  }
  // A cover stays a pixel in from the area it stands for.
  const std::vector<Cover> flat = FindCovers({Rect(10, 20, 110, 220)}, 6.0f);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].rect.min, Vec2(11, 21));
  EXPECT_EQ(flat[0].rect.max, Vec2(109, 219));
  // A rounded rect's cross keeps clear of its round corners (radius 0.4 of the short half).
  const std::vector<Cover> round = FindCovers({Rect(0, 0, 200, 100, 1.0f, "rounded")}, 6.0f);
  for (const Cover& c : round) EXPECT_FALSE(In(c.rect, Vec2(3, 3))) << "a corner pixel outside the shape";
}

TEST(UiCover, OnlyWhatIsPaintedLaterHides) {
  // A dimmer, a panel over it, a label on the panel; then a button over the panel's edge.
  const engine::ui::UiDrawList list = {Rect(0, 0, 720, 1280, 0.6f), Rect(100, 300, 620, 900), Rect(200, 400, 300, 450),
                                       Rect(600, 500, 700, 560)};
  const std::vector<Cover> covers = FindCovers(list, 6.0f);
  EXPECT_TRUE(HiddenLater(covers, 0, Vec2(200, 400), Vec2(300, 450))) << "under the panel, drawn before it";
  EXPECT_FALSE(HiddenLater(covers, 2, Vec2(200, 400), Vec2(300, 450))) << "the label is drawn after the panel";
  EXPECT_FALSE(HiddenLater(covers, 1, Vec2(100, 300), Vec2(620, 900))) << "the panel does not hide itself";
  EXPECT_FALSE(HiddenLater(covers, 0, Vec2(90, 400), Vec2(300, 450))) << "reaching past the panel's edge";
  EXPECT_FALSE(HiddenLater(covers, 0, Vec2(100, 400), Vec2(300, 450))) << "on the panel's outermost pixel";
}

TEST(UiCover, PiecesHoldEveryUncoveredPixelOnce) {
  // A translucent dimmer blends twice where two pieces overlap, and shows a hole
  // where none reaches: every pixel outside the covers is in exactly one piece.
  const engine::ui::UiDrawList list = {Rect(0, 0, 720, 1280, 0.6f), Rect(100, 300, 620, 900),
                                       Rect(50, 850, 300, 1000), Rect(0, 0, 720, 40)};
  const std::vector<Cover> covers = FindCovers(list, 6.0f);
  std::vector<CoverRect> pieces;
  UncoveredPieces(covers, 0, {{0, 0}, {720, 1280}}, pieces);
  ASSERT_GT(pieces.size(), 1u);
  double area = 0.0;
  for (const CoverRect& p : pieces) area += (p.max.x - p.min.x) * (p.max.y - p.min.y);
  EXPECT_LT(area, 720.0 * 1280.0 * 0.75) << "the panel's pixels are left out";
  for (float y = 0.5f; y < 1280.0f; y += 7.0f) {
    for (float x = 0.5f; x < 720.0f; x += 7.0f) {
      int in = 0;
      for (const CoverRect& p : pieces) in += In(p, {x, y}) ? 1 : 0;
      bool covered = false;
      for (const Cover& c : covers) covered = covered || In(c.rect, {x, y});
      EXPECT_LE(in, 1) << "pixel " << x << "," << y << " in two pieces";
      if (!covered) {
        EXPECT_EQ(in, 1) << "pixel " << x << "," << y << " left out but not covered";
      }
    }
  }
  // Too many pieces: the rect whole, as if nothing covered it.
  pieces.clear();
  UncoveredPieces(covers, 0, {{0, 0}, {720, 1280}}, pieces, 3);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].min, Vec2(0, 0));
  EXPECT_EQ(pieces[0].max, Vec2(720, 1280));
  // Nothing painted later: the rect whole.
  pieces.clear();
  UncoveredPieces(covers, 3, {{0, 0}, {720, 1280}}, pieces);
  ASSERT_EQ(pieces.size(), 1u);
}

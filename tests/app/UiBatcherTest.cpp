// brindle::render::UiBatcher: fewer draws, same picture.
#include <gtest/gtest.h>

#include "app/render/UiBatcher.h"

using brindle::render::AssignBatches;
using brindle::render::BatchItem;

namespace {

// Feeds lists of rectangles to AssignBatches and checks the plan it returns: batchOfItem gives
// each item's batch and kindOfBatch each batch's kind, so its size is the number of draws. Small
// lists have known answers, while the random one relies on ExpectSamePicture, which checks the
// order of overlapping pairs.
BatchItem Item(int kind, float x0, float y0, float x1, float y1) { return {kind, {x0, y0}, {x1, y1}}; }

// Whatever the plan, every pair of overlapping items keeps its order.
void ExpectSamePicture(const std::vector<BatchItem>& items, const std::vector<int>& batch) {
  for (size_t a = 0; a < items.size(); ++a) {
    for (size_t b = a + 1; b < items.size(); ++b) {
      // The comparisons are strict, so items that only share an edge don't overlap and may be
      // drawn in either order.
      bool overlap = items[a].min.x < items[b].max.x && items[b].min.x < items[a].max.x &&
                     items[a].min.y < items[b].max.y && items[b].min.y < items[a].max.y;
      if (overlap) {
        EXPECT_LE(batch[a], batch[b]) << a << " must stay under " << b;
      }
    }
  }
}

}  // namespace

TEST(UiBatcher, ButtonsWithLabelsTakeTwoDraws) {
  // Four buttons side by side, each a rect with its label on top.
  std::vector<BatchItem> items;
  for (int i = 0; i < 4; ++i) {
    float x = 200.0f * static_cast<float>(i);
    items.push_back(Item(0, x, 0, x + 150, 80));
    items.push_back(Item(1, x + 10, 20, x + 140, 60));
  }
  auto plan = AssignBatches(items);
  // Buttons are 150 wide at a spacing of 200, so none overlaps another and each kind fits in one
  // batch.
  EXPECT_EQ(plan.kindOfBatch.size(), 2u);
  ExpectSamePicture(items, plan.batchOfItem);
}

TEST(UiBatcher, APanelOverTextStaysOverIt) {
  std::vector<BatchItem> items = {Item(1, 0, 0, 100, 40),     // a label
                                  Item(0, 0, 0, 720, 1280),   // a dimming panel over everything
                                  Item(1, 300, 600, 400, 640)};  // text on the panel
  auto plan = AssignBatches(items);
  // The two texts can't share a batch, since the panel must come after the first and before the
  // last.
  EXPECT_EQ(plan.batchOfItem, (std::vector<int>{0, 1, 2}));
  ExpectSamePicture(items, plan.batchOfItem);
}

TEST(UiBatcher, RandomListsKeepOverlapOrder) {
  std::vector<BatchItem> items;
  unsigned seed = 12345;
  // A fixed seed makes the list the same on each run. Unsigned overflow wraps by definition, and
  // the shift drops the low bits, which vary least in such a generator.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 200; ++i) {
    float x = static_cast<float>(next() % 700), y = static_cast<float>(next() % 1200);
    items.push_back(Item(static_cast<int>(next() % 2), x, y, x + 10 + next() % 150, y + 10 + next() % 150));
  }
  auto plan = AssignBatches(items);
  ASSERT_EQ(plan.batchOfItem.size(), items.size());
  ExpectSamePicture(items, plan.batchOfItem);
  EXPECT_LT(plan.kindOfBatch.size(), items.size() / 2) << "far fewer draws than items";
  // Merging must not mix kinds within a batch.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(plan.kindOfBatch[plan.batchOfItem[i]], items[i].kind);
}

TEST(UiBatcher, EmptyListHasNoBatches) { EXPECT_TRUE(AssignBatches({}).kindOfBatch.empty()); }

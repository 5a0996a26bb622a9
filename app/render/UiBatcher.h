#pragma once
// UiBatcher: groups a back-to-front list of UI quads into as few draws as the
// picture allows. Shapes and text use different shaders (text samples the
// font atlas, shapes need no texture), so each switch would be a draw call; an
// item may be drawn later than its place in the list as long as nothing it
// overlaps comes between, which keeps the picture identical.
//
// Assign gives each item a batch number; batches draw in increasing order,
// items within a batch in list order. Pure, so it is tested without GL.
#include <vector>

#include "engine/core/Math.h"

namespace brindle::render {

struct BatchItem {
  int kind = 0;               // items of one kind can share a batch
  engine::Vec2 min{0.0f};     // screen bounds
  engine::Vec2 max{0.0f};
};

struct BatchPlan {
  std::vector<int> batchOfItem;  // per item
  std::vector<int> kindOfBatch;  // per batch
};

BatchPlan AssignBatches(const std::vector<BatchItem>& items);

}  // namespace brindle::render

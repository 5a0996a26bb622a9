#include "app/render/UiBatcher.h"

namespace brindle::render {
namespace {

bool Overlap(const BatchItem& a, const BatchItem& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

BatchPlan AssignBatches(const std::vector<BatchItem>& items) {
  BatchPlan plan;
  std::vector<std::vector<size_t>> members;  // item indices per batch
  plan.batchOfItem.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // The last batch holding something this item covers or is covered by.
    int last = -1;
    for (int b = static_cast<int>(members.size()) - 1; b >= 0 && last < 0; --b) {
      for (size_t other : members[static_cast<size_t>(b)]) {
        if (Overlap(items[i], items[other])) {
          last = b;
          break;
        }
      }
    }
    // The first batch of its kind from there on; a new one at the end if none.
    int target = -1;
    for (int b = std::max(last, 0); b < static_cast<int>(members.size()); ++b) {
      if (plan.kindOfBatch[static_cast<size_t>(b)] == items[i].kind) {
        target = b;
        break;
      }
    }
    if (target < 0) {
      target = static_cast<int>(members.size());
      members.emplace_back();
      plan.kindOfBatch.push_back(items[i].kind);
    }
    members[static_cast<size_t>(target)].push_back(i);
    plan.batchOfItem.push_back(target);
  }
  return plan;
}

}  // namespace brindle::render

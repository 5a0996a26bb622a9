#pragma once
// LayoutStamp: a counter that moves whenever something the UI layout depends
// on changes in a way the layout pass cannot see for itself: a RectTransform or
// Canvas made, copied or destroyed, or a RectTransform's anchors, pivot or size
// set. The layout pass (ui::UpdateLayout) compares it, with the screen size and
// each rect's parent, to skip frames where nothing moved. Main thread only.
#include <cstdint>

namespace engine::ui {

class LayoutStamp {
 public:
  static uint64_t Current() { return value_; }
  static void Bump() { ++value_; }

 private:
  static inline uint64_t value_ = 1;
};

}  // namespace engine::ui

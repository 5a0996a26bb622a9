#pragma once
// UiRect: an axis-aligned rectangle given by its bottom-left and top-right
// corners. Used for rects in an object's own UI space (canvas units) and for
// screen rects in pixels (origin bottom-left, y up). An inverted rect
// (max < min) contains nothing.
#include "engine/core/Math.h"

namespace engine::ui {

struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  /// Edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace engine::ui

#pragma once
// HandSprite: the "hand" UI sprite, a pointing hand built from the renderer's
// round shapes: the index finger points straight up, its tip at the top centre
// of the item's rect (of a square rect; a longer side leaves room beyond it),
// the fist and thumb below. It keeps its proportions inside any rect (the
// smaller side sets its size), turns with
// the item's rotation about the rect's centre, and is filled with the item's
// colour inside a dark outline (both at the item's alpha).
#include <array>

#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace brindle::render {

inline constexpr const char* kHandSprite = "hand";

/// One filled shape of a sprite, in screen pixels.
struct SpriteShape {
  engine::Vec2 centre{0.0f};
  engine::Vec2 half{0.0f};
  float degrees = 0.0f;  // counter-clockwise about its centre
  bool ellipse = false;  // else a rounded rectangle
  engine::Vec4 color{1.0f};
};

inline constexpr size_t kHandShapeCount = 12;

/// The hand's shapes for `item`, back to front (outlines first, then the fill).
std::array<SpriteShape, kHandShapeCount> HandShapes(const engine::ui::UiDrawItem& item);

}  // namespace brindle::render

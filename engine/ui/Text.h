#pragma once
// Text: a text label drawn inside its object's RectTransform rect. `fontSize`
// is in canvas units, so it scales with the canvas and the Transform. Drawn
// while enabled on an active object under an active Canvas, in front of an
// Image on the same object. Labels do not catch the pointer unless
// `raycastTarget` is set. Any UTF-8 string is accepted; the renderer skips
// glyphs it lacks.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace engine::ui {

class Text final : public Component {
 public:
  std::string text;
  float fontSize = 32.0f;
  /// Straight RGBA, 0..1.
  Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAlign alignment = TextAlign::Center;
  bool raycastTarget = false;
};

}  // namespace engine::ui

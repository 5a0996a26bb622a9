#pragma once
// Image: a filled rectangle over its object's RectTransform rect, flat colour or
// a named sprite. Drawn while it is enabled on an active object under an active
// Canvas (ui::CollectDrawList). With `raycastTarget` it catches the pointer:
// it counts for ui::PointerOverUI and hands a press to the nearest Button on
// its object or above it; it blocks whatever lies behind it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Image final : public Component {
 public:
  /// Straight RGBA, 0..1.
  Vec4 color{1.0f};
  /// "" draws flat colour; the renderer knows "circle" and "rounded" and the game's sprites.
  std::string sprite;
  bool raycastTarget = true;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("color", color);
    v("sprite", sprite);
    v("raycastTarget", raycastTarget);
  }
};

}  // namespace engine::ui

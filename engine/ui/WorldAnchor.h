#pragma once
// WorldAnchor: keeps a UI element over a point of the world, such as a button
// over the slot it belongs to, whatever the screen's shape or the camera's
// place. Each LateUpdate it sets its RectTransform's anchors to the parent's
// bottom-left and its anchoredPosition to where the main camera shows
// `target`'s position plus `worldOffset`, plus `offset` (canvas units). The
// parent should fill the canvas. Without a target, a camera or a canvas
// above it, it leaves the element where it is; a point behind the camera hides
// nothing but is not followed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine::ui {

class WorldAnchor final : public Component {
 public:
  Ref<Transform> target;
  Vec3 worldOffset{0.0f};
  Vec2 offset{0.0f};

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("target", target);
    v("worldOffset", worldOffset);
    v("offset", offset);
  }

  void LateUpdate() override { Follow(); }
  void Start() override { Follow(); }
  /// Places the element now.
  void Follow();
};

}  // namespace engine::ui

#pragma once
// Canvas: the root of a screen overlay. It defines the canvas-unit space of the
// UI objects under it: a portrait reference resolution (1080 × 1920 by default)
// scaled uniformly to fit the screen (Input::ScreenSize()), so one canvas unit
// is ScaleFactor() screen pixels and the canvas covers the whole screen.
//
// A Canvas belongs on a top-level object; it keeps that object's Transform at
// the identity, so world positions of its UI objects are canvas units and
// screen pixels are world × ScaleFactor(). Canvases draw in `sortingOrder`
// (lower first, ties in creation order). A Canvas under another Canvas is a
// plain full-size container of the outer one. Each LateUpdate (after tweens)
// it re-lays out its RectTransforms when the screen, a canvas or a rect changed
// since the frame's layout, so anchors follow a resized screen.
// A scene with buttons also needs one EventSystem; a Canvas that finds none
// when it starts logs a warning saying so.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Canvas final : public Component {
 public:
  /// The layout size in canvas units the UI was authored for; a zero or
  /// negative dimension is read as the default 1080 × 1920.
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 scales to match the screen width, 1 the height, in between a
  /// logarithmic blend of the two.
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight, 0.0f, 1.0f);
    v("sortingOrder", sortingOrder);
  }

  // Making, copying or destroying one changes the layout (LayoutStamp).
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  /// Screen pixels per canvas unit, always positive.
  float ScaleFactor() const;
  /// The screen size in canvas units.
  Vec2 CanvasSize() const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
};

}  // namespace engine::ui

#pragma once
// RectTransform: the anchored layout of a UI object inside its parent's rect.
//
// Coordinates: a UI object's Transform holds its placement in canvas units
// (reference pixels, origin at the canvas's bottom-left, y up); the Transform is
// the truth, so tweens that move, turn or scale it move the UI. The object's
// Transform position is its pivot. The parent rect is the Canvas's full rect,
// another RectTransform's rect, or an empty rect at the parent's origin.
//
// anchoredPosition is the pivot's offset from the anchor reference point (the
// anchor rect of the parent, interpolated by the pivot); it is computed from
// the Transform's local position and writing it moves the Transform. When the
// anchor reference point moves (the screen or a parent is resized, anchors or
// pivot change) Relayout() keeps anchoredPosition, as a HUD corner should stay
// in its corner; the UI calls it each frame it may have moved (ui::UpdateLayout). Reparenting
// keeps the Transform placement as it is. Bad values (NaN, negative sizes) are
// kept as given: a negative size draws and hits nothing.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

/// Layout values of a RectTransform; default: a 100 × 100 box centred in its parent.
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f, 0.0f};

  /// The values content sets, in the order it checks them (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("sizeDelta", sizeDelta);
    v("anchoredPosition", anchoredPosition);
  }
};

class RectTransform final : public Component {
 public:
  // Making, copying or destroying one changes the layout (LayoutStamp).
  RectTransform();
  RectTransform(const RectTransform& other);
  ~RectTransform() override;

  /// Applies every field of `layout`, anchoredPosition last.
  void SetLayout(const RectLayout& layout);
  /// The layout as it stands.
  RectLayout Layout() const {
    return {anchorMin_, anchorMax_, pivot_, sizeDelta_, AnchoredPosition()};
  }

  /// Content gives the layout whole (every value absent from it is the
  /// default's), applied through SetLayout (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    Setter<RectLayout> layout{[this] { return Layout(); }, [this](const RectLayout& l) { SetLayout(l); }};
    v("layout", layout);
  }

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  /// Size minus the size of the anchor rect (equal to the size when the anchors meet).
  Vec2 SizeDelta() const { return sizeDelta_; }
  // Setters keep anchoredPosition.
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  /// The rect in this object's own space (canvas units before the Transform's
  /// scale and rotation): its pivot at (0, 0).
  UiRect Rect() const;
  /// The rect of the parent in the parent's own space.
  UiRect ParentRect() const;
  /// The anchor reference point in the parent's space.
  Vec2 AnchorReference() const;

  /// Keeps anchoredPosition when the anchor reference point moved since the
  /// last layout (see the contract above).
  void Relayout();

  // The same computations for a known parent rect, for passes that walk the
  // tree top-down and already hold it.
  UiRect RectIn(const UiRect& parentRect) const;
  Vec2 AnchorReferenceIn(const UiRect& parentRect) const;
  void RelayoutIn(const UiRect& parentRect);

  /// Records the current placement as laid out.
  void Awake() override { Relayout(); }

 private:
  void Remember(Vec2 reference);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  // The anchor reference point of the last layout, and the parent it was for.
  Vec2 appliedReference_{0.0f};
  uint64_t appliedParent_ = 0;
  bool applied_ = false;
};

/// The rect of `object` in its own space: a Canvas's full rect, a
/// RectTransform's rect, or an empty rect at its origin for any other object.
UiRect LocalRectOf(const GameObject& object);

}  // namespace engine::ui

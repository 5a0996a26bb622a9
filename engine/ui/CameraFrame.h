#pragma once
// CameraFrame: keeps the play area in view whatever the screen's shape. It sits
// on the camera's object; whenever the screen size changes it moves the camera
// back along its view axis from the authored place, just far enough that every
// point of `keepInView` lands inside the screen less the interface's bands
// (`topInset`, `bottomInset` and `sideInset`, in units of `canvas`). It never
// moves the camera closer than authored, so a screen the layout was made for
// keeps its picture; a wide or landscape one sees the same play area smaller.
// It runs in Update, before the tap selection and the renderer read the camera.
// Without a Camera on its object, or without points, it does nothing; without
// a canvas the insets are read as screen pixels.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

class CameraFrame final : public Component {
 public:
  /// World points that must stay visible (corners of the belt, slots, rows...).
  std::vector<Vec3> keepInView;
  /// The canvas whose units the insets are in.
  Ref<Canvas> canvas;
  float topInset = 0.0f;
  float bottomInset = 0.0f;
  float sideInset = 0.0f;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("keepInView", keepInView);
    v("canvas", canvas);
    v("topInset", topInset, 0.0f, 10000.0f);
    v("bottomInset", bottomInset, 0.0f, 10000.0f);
    v("sideInset", sideInset, 0.0f, 10000.0f);
  }

  void Start() override;
  void Update() override;
  /// How far the camera stands behind its authored place now (world units).
  float Pullback() const { return pullback_; }

 private:
  void Fit();

  bool haveBase_ = false;
  Vec3 base_{0.0f};
  Vec2 fittedScreen_{-1.0f};
  float pullback_ = 0.0f;
};

}  // namespace engine::ui

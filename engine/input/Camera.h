#pragma once
// Camera: a perspective view of the world from its object's Transform, for
// the renderer (ViewMatrix, ProjectionMatrix) and for turning the pointer into
// world rays (the tap selection) and back.
//
// The camera looks along its Transform's +Z (Forward()), up is +Y, right is +X,
// in the world's left-handed axes; the Transform's scale is ignored. "Depth" is
// the distance along the view axis. Screen points are pixels with the origin at
// the bottom-left, y up, over Input::ScreenSize(); the aspect follows it.
// Main() is the enabled Camera of the first active object tagged "MainCamera"
// in the live scene, looked up at each call (nullptr if none).
// Bad settings do not crash: a field of view outside (0, 180) is clamped into
// [1, 179] degrees, a near plane at or below 0 reads as 0.01, a far plane at or
// before the near plane as near + 1.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera final : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Clear colour for the renderer, straight RGBA 0..1.
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("fieldOfView", fieldOfView, 1.0f, 179.0f);
    v("nearClipPlane", nearClipPlane, 0.001f);
    v("farClipPlane", farClipPlane, 0.01f);
    v("backgroundColor", backgroundColor);
  }

  static Camera* Main();

  /// Width over height of the screen.
  float Aspect() const;

  /// The ray from the near plane through `screenPx`, direction unit length.
  Ray ScreenPointToRay(Vec2 screenPx) const;
  /// The world point at pixel (x, y) and depth z along the view axis; at depth 0
  /// it is the camera's own position.
  Vec3 ScreenToWorldPoint(Vec3 screenPxAndDepth) const;
  /// Pixel x, y and depth z of a world point. Points behind the camera get a
  /// negative z (and mirrored x, y); a point at depth 0 maps to the screen centre.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  /// World to GL eye space. The world is left-handed (+Z forward) and GL's eye
  /// space right-handed looking down -Z, so the view matrix ends with a mirror
  /// of Z: this is the one place where handedness changes. The mirror reverses
  /// triangle winding: faces clockwise seen from the front in the world are
  /// counter-clockwise (GL's default front face) after it.
  Mat4 ViewMatrix() const;
  /// GL perspective projection (right-handed eye space, clip z in -1..1).
  Mat4 ProjectionMatrix() const;

 private:
  float SafeFov() const;
  float SafeNear() const;
  float SafeFar() const;
  // The view-space point (left-handed, z = depth) under pixel `screenPx` at `depth`.
  Vec3 ViewPointAt(Vec2 screenPx, float depth) const;
};

}  // namespace engine

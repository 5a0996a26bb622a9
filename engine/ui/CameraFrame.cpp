#include "engine/ui/CameraFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"

namespace engine::ui {

void CameraFrame::Start() { Fit(); }

void CameraFrame::Update() {
  if (Input::ScreenSize() != fittedScreen_) Fit();
}

void CameraFrame::Fit() {
  const Camera* camera = GetComponent<Camera>();
  Transform& t = GetTransform();
  if (!haveBase_) {
    base_ = t.Position();
    haveBase_ = true;
  }
  fittedScreen_ = Input::ScreenSize();
  if (!camera || keepInView.empty()) return;
  const Vec2 screen(std::max(fittedScreen_.x, 1.0f), std::max(fittedScreen_.y, 1.0f));
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // The free part of the screen as fractions of the half-height and half-width
  // from the centre (normalised device coordinates).
  const float top = 1.0f - 2.0f * std::clamp(topInset * scale / screen.y, 0.0f, 0.45f);
  const float bottom = 1.0f - 2.0f * std::clamp(bottomInset * scale / screen.y, 0.0f, 0.45f);
  const float side = 1.0f - 2.0f * std::clamp(sideInset * scale / screen.x, 0.0f, 0.45f);
  const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
  const float aspect = screen.x / screen.y;
  const Quat inverse = glm::inverse(t.Rotation());
  // Moving back by k along the view axis adds k to every point's depth and
  // leaves its sideways offsets alone, so each point asks for one least k.
  float pullback = 0.0f;
  for (const Vec3& p : keepInView) {
    const Vec3 view = inverse * (p - base_);
    const float needY = std::fabs(view.y) / (tanHalf * (view.y > 0.0f ? top : bottom)) - view.z;
    const float needX = std::fabs(view.x) / (tanHalf * aspect * side) - view.z;
    pullback = std::max({pullback, needY, needX});
  }
  if (!std::isfinite(pullback)) pullback = 0.0f;
  pullback_ = pullback;
  t.SetPosition(base_ - t.Forward() * pullback);
}

}  // namespace engine::ui

/*
 * Converts between pixels and world points and builds the view and projection matrices, from the
 * object's Transform, the screen size and settings passed through the Safe functions. ViewPointAt
 * maps a pixel to view space for ScreenPointToRay and ScreenToWorldPoint, and WorldToScreenPoint
 * does the same steps in reverse. Both must keep matching ProjectionMatrix, or picking would drift
 * from what is drawn.
 */
#include "engine/input/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

Vec2 SafeScreen() {
  Vec2 s = Input::ScreenSize();
  // At least one pixel each way, so that Aspect and the pixel mapping never divide by zero.
  return Vec2(std::max(s.x, 1.0f), std::max(s.y, 1.0f));
}

}  // namespace

Camera* Camera::Main() {
  Runtime* engine = Runtime::TryGet();
  if (engine == nullptr || !engine->HasActiveScene()) return nullptr;
  // Asked several times a frame: walk the objects in place rather than
  // collecting the tagged ones into a new list each time.
  for (const auto& o : engine->ActiveScene().Objects()) {
    if (o->IsDestroyPending() || !o->CompareTag("MainCamera") || !o->ActiveInHierarchy()) continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->Enabled()) return c;
  }
  return nullptr;
}

float Camera::SafeFov() const {
  // std::clamp would let NaN through, as every comparison with it is false.
  if (std::isnan(fieldOfView)) return 60.0f;
  return std::clamp(fieldOfView, 1.0f, 179.0f);
}

float Camera::SafeNear() const { return nearClipPlane > 0.0f ? nearClipPlane : 0.01f; }

float Camera::SafeFar() const {
  float n = SafeNear();
  return farClipPlane > n ? farClipPlane : n + 1.0f;
}

float Camera::Aspect() const {
  Vec2 s = SafeScreen();
  return s.x / s.y;
}

Vec3 Camera::ViewPointAt(Vec2 screenPx, float depth) const {
  Vec2 screen = SafeScreen();
  // On an 800 by 600 screen pixel (600, 300) gives (0.5, 0). With a 90 degree field of view
  // tanHalf is 1, so at depth 10 the point is about (6.67, 0, 10).
  Vec2 ndc = screenPx / screen * 2.0f - 1.0f;
  float tanHalf = std::tan(SafeFov() * 0.5f * kDeg2Rad);
  return Vec3(ndc.x * tanHalf * Aspect() * depth, ndc.y * tanHalf * depth, depth);
}

Ray Camera::ScreenPointToRay(Vec2 screenPx) const {
  const Transform& t = GetTransform();
  Quat rotation = t.Rotation();
  Vec3 nearPoint = ViewPointAt(screenPx, SafeNear());
  Ray ray;
  ray.origin = t.Position() + rotation * nearPoint;
  // The near point is measured from the camera, so its direction is also that of the line from the
  // eye through the pixel.
  ray.direction = glm::normalize(rotation * nearPoint);
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPxAndDepth) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * ViewPointAt(Vec2(screenPxAndDepth), screenPxAndDepth.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = GetTransform();
  Vec3 view = glm::inverse(t.Rotation()) * (world - t.Position());
  Vec2 screen = SafeScreen();
  // Keeps the divisions by view.z below away from zero.
  if (std::fabs(view.z) < 1e-6f) return Vec3(screen * 0.5f, view.z);
  float tanHalf = std::tan(SafeFov() * 0.5f * kDeg2Rad);
  Vec2 ndc(view.x / (view.z * tanHalf * Aspect()), view.y / (view.z * tanHalf));
  return Vec3((ndc + 1.0f) * 0.5f * screen, view.z);
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Built from position and rotation because LocalToWorldMatrix would bring the scale in.
  Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  Mat4 mirrorZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  return mirrorZ * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(SafeFov() * kDeg2Rad, Aspect(), SafeNear(), SafeFar());
}

}  // namespace engine

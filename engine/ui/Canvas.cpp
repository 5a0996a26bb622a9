/*
 * Turns the screen size into a canvas scale and size, and puts a top-level canvas at the identity
 * when it awakes. ScaleFactor() is worked out anew on each call, and CanvasSize() divides the same
 * clamped screen by it. Construction, copying and destruction bump LayoutStamp, so
 * LayoutIsCurrent() fails until UpdateLayout() runs again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutStamp.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// A screen smaller than one pixel is read as one pixel, so the scale stays finite.
Vec2 SafeScreen() {
  Vec2 s = Input::ScreenSize();
  return Vec2(std::max(s.x, 1.0f), std::max(s.y, 1.0f));
}

}  // namespace

Canvas::Canvas() { LayoutStamp::Bump(); }

Canvas::Canvas(const Canvas& other)
    : Component(other),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      sortingOrder(other.sortingOrder) {
  LayoutStamp::Bump();
}

Canvas::~Canvas() { LayoutStamp::Bump(); }

float Canvas::ScaleFactor() const {
  Vec2 reference = referenceResolution;
  // The negated tests also catch NaN; one bad dimension replaces both.
  if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) reference = Vec2(1080.0f, 1920.0f);
  Vec2 screen = SafeScreen();
  float match = std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  // Blending the exponents multiplies the two ratios: a 2160 × 1920 screen on the default
  // reference gives logs 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::CanvasSize() const { return SafeScreen() / ScaleFactor(); }

void Canvas::Awake() {
  Transform& t = GetTransform();
  if (t.Parent() != nullptr) return;
  t.SetLocalPosition(Vec3(0.0f));
  t.SetLocalRotation(QuatIdentity());
  t.SetLocalScale(Vec3(1.0f));
}

void Canvas::Start() {
  if (EventSystem::Current() != nullptr) return;
  Log::Warning("Canvas \"" + Owner().Name() +
               "\": the scene has no active EventSystem, so its buttons get no clicks; "
               "add an object with an EventSystem component.");
}

void Canvas::LateUpdate() {
  // RelayoutTree() does not refresh the record checked here, so a stale layout makes each canvas
  // updated this frame redo its own tree.
  if (!LayoutIsCurrent(Owner().GetScene())) RelayoutTree(Owner());
}

}  // namespace engine::ui

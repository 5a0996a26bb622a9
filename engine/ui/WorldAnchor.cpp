/*
 * Projects the target to screen pixels, converts them to canvas units and writes them as an
 * anchored position. Every missing input returns before the first write, so the element keeps its
 * last place.
 */
#include "engine/ui/WorldAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void WorldAnchor::Follow() {
  const Transform* point = target.Get();
  const Camera* camera = Camera::Main();
  RectTransform* rect = GetComponent<RectTransform>();
  if (!point || !camera || !rect) return;
  const Canvas* canvas = nullptr;
  for (const Transform* t = GetTransform().Parent(); t && !canvas; t = t->Parent()) {
    canvas = t->Owner().GetComponent<Canvas>();
  }
  if (!canvas) return;
  const Vec3 screen = camera->WorldToScreenPoint(point->Position() + worldOffset);
  if (!(screen.z > 0.0f)) return;
  const float scale = canvas->ScaleFactor();
  if (!(scale > 0.0f)) return;
  // Compared first because re-anchoring makes LayoutIsCurrent false.
  if (rect->AnchorMin() != Vec2(0.0f) || rect->AnchorMax() != Vec2(0.0f)) {
    rect->SetAnchorMin(Vec2(0.0f));
    rect->SetAnchorMax(Vec2(0.0f));
  }
  // Pixels to canvas units: x 960 at scale 2 gives 480, and offset 10 makes 490.
  const Vec2 at = Vec2(screen) / scale + offset;
  if (rect->AnchoredPosition() != at) rect->SetAnchoredPosition(at);
}

}  // namespace engine::ui

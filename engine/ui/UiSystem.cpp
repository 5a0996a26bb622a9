#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

constexpr float kDegenerate = 1e-6f;

// An object's own UI space mapped into canvas units: local (x, y) lands at
// origin + axisX * x + axisY * y. Depth (z) plays no part in the overlay.
struct Placement {
  Vec2 origin{0.0f};
  Vec2 axisX{1.0f, 0.0f};
  Vec2 axisY{0.0f, 1.0f};

  Vec2 Map(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
  bool Degenerate() const {
    return glm::length(axisX) < kDegenerate || glm::length(axisY) < kDegenerate;
  }
};

Placement PlacementOf(const Transform& t) {
  Mat4 m = t.LocalToWorldMatrix();
  return Placement{Vec2(m[3]), Vec2(m[0]), Vec2(m[1])};
}

struct Visit {
  GameObject* object;
  float scale;
};

bool IsRootCanvas(const Canvas& canvas) {
  return canvas.IsActiveAndEnabled() && CanvasOf(canvas.Owner()) == &canvas;
}

void VisitTree(GameObject& object, float scale, std::vector<Visit>& out) {
  if (!object.ActiveSelf()) return;
  out.push_back(Visit{&object, scale});
  for (Transform* child : object.GetTransform().Children()) VisitTree(child->Owner(), scale, out);
}

// Every UI object of the scene, back to front.
std::vector<Visit> OrderedObjects(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    if (IsRootCanvas(*c)) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Visit> out;
  for (Canvas* c : roots) VisitTree(c->Owner(), c->ScaleFactor(), out);
  return out;
}

bool CatchesPointer(const GameObject& object) {
  if (const Image* i = object.GetComponent<Image>(); i && i->Enabled() && i->raycastTarget) return true;
  if (const Text* t = object.GetComponent<Text>(); t && t->Enabled() && t->raycastTarget) return true;
  if (const Button* b = object.GetComponent<Button>(); b && b->Enabled()) return true;
  return false;
}

bool Hits(const Placement& p, const UiRect& rect, Vec2 canvasPoint) {
  Vec2 size = rect.Size();
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
  float det = p.axisX.x * p.axisY.y - p.axisX.y * p.axisY.x;
  if (std::fabs(det) < kDegenerate * kDegenerate) return false;
  Vec2 d = canvasPoint - p.origin;
  Vec2 local((d.x * p.axisY.y - d.y * p.axisY.x) / det, (p.axisX.x * d.y - p.axisX.y * d.x) / det);
  return rect.Contains(local);
}

// Centre, size and turn of `rect` on screen; false when it has no area to show.
bool PlaceItem(const Placement& p, const UiRect& rect, float scale, bool allowEmpty, UiDrawItem& item) {
  if (p.Degenerate()) return false;
  Vec2 size = rect.Size();
  if (allowEmpty ? (size.x < 0.0f || size.y < 0.0f) : !(size.x > 0.0f && size.y > 0.0f)) return false;
  Vec2 centre = p.Map(rect.Center()) * scale;
  Vec2 half = Vec2(size.x * glm::length(p.axisX), size.y * glm::length(p.axisY)) * (0.5f * scale);
  item.min = centre - half;
  item.max = centre + half;
  item.rotationDegrees = std::atan2(p.axisX.y, p.axisX.x) * kRad2Deg;
  return true;
}

}  // namespace

const Canvas* CanvasOf(const GameObject& object) {
  const Canvas* found = nullptr;
  for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    if (const Canvas* c = t->Owner().GetComponent<Canvas>()) found = c;
  }
  return found;
}

float ScaleOf(const GameObject& object) {
  const Canvas* canvas = CanvasOf(object);
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

UiRect ScreenRectOf(const GameObject& object) {
  Placement p = PlacementOf(object.GetTransform());
  UiRect rect = LocalRectOf(object);
  float scale = ScaleOf(object);
  Vec2 corners[4] = {p.Map(rect.min), p.Map(Vec2(rect.max.x, rect.min.y)), p.Map(rect.max),
                     p.Map(Vec2(rect.min.x, rect.max.y))};
  UiRect out{corners[0] * scale, corners[0] * scale};
  for (Vec2 c : corners) {
    out.min = glm::min(out.min, c * scale);
    out.max = glm::max(out.max, c * scale);
  }
  return out;
}

UiRect ScreenRect(const RectTransform& rect) { return ScreenRectOf(rect.Owner()); }

Vec2 CanvasToScreen(const GameObject& object, Vec3 canvasPosition) {
  return Vec2(canvasPosition) * ScaleOf(object);
}

void CollectDrawList(const Scene& scene, UiDrawList& out) {
  out.clear();
  for (const Visit& v : OrderedObjects(scene)) {
    const GameObject& object = *v.object;
    const Image* image = object.GetComponent<Image>();
    const Text* text = object.GetComponent<Text>();
    bool drawImage = image && image->Enabled();
    bool drawText = text && text->Enabled() && !text->text.empty();
    if (!drawImage && !drawText) continue;

    Placement p = PlacementOf(object.GetTransform());
    UiRect rect = LocalRectOf(object);
    if (drawImage) {
      UiDrawItem item;
      if (PlaceItem(p, rect, v.scale, false, item)) {
        item.kind = UiDrawKind::Rect;
        item.color = image->color;
        if (const Button* b = object.GetComponent<Button>(); b && b->Enabled()) item.color *= b->TintColor();
        item.sprite = image->sprite;
        out.push_back(std::move(item));
      }
    }
    if (drawText) {
      UiDrawItem item;
      if (PlaceItem(p, rect, v.scale, true, item)) {
        item.kind = UiDrawKind::Text;
        item.color = text->color;
        item.text = text->text;
        item.fontSize = text->fontSize * v.scale * glm::length(p.axisY);
        item.align = text->alignment;
        out.push_back(std::move(item));
      }
    }
  }
}

GameObject* RaycastUI(const Scene& scene, Vec2 screenPoint) {
  std::vector<Visit> order = OrderedObjects(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject& object = *it->object;
    if (!CatchesPointer(object)) continue;
    if (Hits(PlacementOf(object.GetTransform()), LocalRectOf(object), screenPoint / it->scale)) return &object;
  }
  return nullptr;
}

Button* ButtonAt(const Scene& scene, Vec2 screenPoint) {
  GameObject* target = RaycastUI(scene, screenPoint);
  if (target == nullptr) return nullptr;
  const Canvas* canvas = CanvasOf(*target);
  for (Transform* t = &target->GetTransform(); t != nullptr; t = t->Parent()) {
    if (Button* b = t->Owner().GetComponent<Button>(); b && b->Enabled()) return b;
    if (canvas && &t->Owner() == &canvas->Owner()) break;
  }
  return nullptr;
}

bool PointerOverUI() {
  Engine* engine = Engine::TryGet();
  if (engine == nullptr || !engine->HasActiveScene()) return false;
  return RaycastUI(engine->ActiveScene(), Input::PointerPosition()) != nullptr;
}

void RelayoutTree(GameObject& root) {
  std::vector<RectTransform*> rects;
  root.GetComponentsInChildren<RectTransform>(rects, true);
  for (RectTransform* r : rects) r->Relayout();
}

void UpdateLayout(Scene& scene) {
  for (Canvas* c : scene.FindObjectsOfType<Canvas>(true)) {
    if (CanvasOf(c->Owner()) == c) RelayoutTree(c->Owner());
  }
}

}  // namespace engine::ui

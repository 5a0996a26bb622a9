#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutStamp.h"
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

// The UI components of one object, found in a single pass; the first of each
// kind wins, as with GetComponent.
struct UiParts {
  Canvas* canvas = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
};

enum class UiKind { Other, Canvas, Rect, Image, Text, Button };

// Which UI kind a component's dynamic type is. A dynamic_cast per component
// per pass dominated the frame cost, so each distinct type is classified once
// and remembered by the address of its type_info (main thread only); a small
// direct-mapped table in front of the map answers the usual types at once.
UiKind KindOf(Component& c) {
  struct Slot {
    const std::type_info* type = nullptr;
    UiKind kind = UiKind::Other;
  };
  static Slot recent[64];
  static std::unordered_map<const std::type_info*, UiKind> kinds;
  const std::type_info* type = &typeid(c);
  Slot& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (slot.type == type) return slot.kind;
  UiKind kind = UiKind::Other;
  if (auto it = kinds.find(type); it != kinds.end()) {
    kind = it->second;
  } else {
    if (dynamic_cast<Canvas*>(&c)) kind = UiKind::Canvas;
    else if (dynamic_cast<RectTransform*>(&c)) kind = UiKind::Rect;
    else if (dynamic_cast<Image*>(&c)) kind = UiKind::Image;
    else if (dynamic_cast<Text*>(&c)) kind = UiKind::Text;
    else if (dynamic_cast<Button*>(&c)) kind = UiKind::Button;
    kinds.emplace(type, kind);
  }
  slot = Slot{type, kind};
  return kind;
}

template <class T>
void Take(Component& c, T*& slot) {
  if (slot == nullptr) slot = static_cast<T*>(&c);
}

UiParts PartsOf(const GameObject& object) {
  UiParts parts;
  for (const auto& owned : object.Components()) {
    Component& c = *owned;
    switch (KindOf(c)) {
      case UiKind::Canvas: Take(c, parts.canvas); break;
      case UiKind::Rect: Take(c, parts.rect); break;
      case UiKind::Image: Take(c, parts.image); break;
      case UiKind::Text: Take(c, parts.text); break;
      case UiKind::Button: Take(c, parts.button); break;
      case UiKind::Other: break;
    }
  }
  return parts;
}

struct Visit {
  GameObject* object;
  UiParts parts;
  float scale;
  Placement placement;
  UiRect rect;
};

bool IsRootCanvas(const Canvas& canvas) {
  return canvas.IsActiveAndEnabled() && CanvasOf(canvas.Owner()) == &canvas;
}

// The rect of an object given its parent's, without walking up the tree again.
UiRect RectIn(const UiParts& parts, const UiRect& parentRect) {
  if (parts.canvas) return UiRect{Vec2(0.0f), parts.canvas->CanvasSize()};
  if (parts.rect) return parts.rect->RectIn(parentRect);
  return UiRect{};
}

// Parents first, children in sibling order, carrying the world matrix and the
// parent rect down so each object costs one step.
void VisitTree(GameObject& object, const Mat4& parentWorld, const UiRect& parentRect, float scale,
               std::vector<Visit>& out) {
  if (!object.ActiveSelf()) return;
  const Transform& t = object.GetTransform();
  Mat4 world = parentWorld * t.LocalMatrix();
  UiParts parts = PartsOf(object);
  UiRect rect = RectIn(parts, parentRect);
  out.push_back(Visit{&object, parts, scale, Placement{Vec2(world[3]), Vec2(world[0]), Vec2(world[1])}, rect});
  for (Transform* child : t.Children()) VisitTree(child->Owner(), world, rect, scale, out);
}

// Every UI object of the scene, back to front.
std::vector<Visit> OrderedObjects(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (const auto& o : scene.Objects()) {
    if (o->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
    Canvas* c = PartsOf(*o).canvas;
    if (c && IsRootCanvas(*c)) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Visit> out;
  for (Canvas* c : roots) {
    const Transform& t = c->GetTransform();
    Mat4 parentWorld = t.Parent() ? t.Parent()->LocalToWorldMatrix() : Mat4(1.0f);
    VisitTree(c->Owner(), parentWorld, UiRect{}, c->ScaleFactor(), out);
  }
  return out;
}

void RelayoutWalk(GameObject& object, const UiRect& parentRect) {
  UiParts parts = PartsOf(object);
  if (parts.rect) parts.rect->RelayoutIn(parentRect);
  UiRect rect = RectIn(parts, parentRect);
  for (Transform* child : object.GetTransform().Children()) RelayoutWalk(child->Owner(), rect);
}

// What the last full layout saw: the stamp, the scene, every canvas with its
// size and every rect with its parent. While all still hold, a layout pass
// would move nothing. `hierarchy` is the transforms' parent-change count at the
// last time every rect's parent was seen unchanged: while it stays the same no
// parent can have changed, so the rects need not be visited again.
struct LayoutWatch {
  const Scene* scene = nullptr;
  uint64_t stamp = 0;
  uint32_t hierarchy = 0;
  struct CanvasSeen {
    Ref<Canvas> canvas;
    Vec2 size;
  };
  struct RectSeen {
    Ref<RectTransform> rect;
    const Transform* parent;
  };
  std::vector<CanvasSeen> canvases;
  std::vector<RectSeen> rects;
};

LayoutWatch& Watch() {
  static LayoutWatch watch;
  return watch;
}


bool CatchesPointer(const UiParts& p) {
  if (p.image && p.image->Enabled() && p.image->raycastTarget) return true;
  if (p.text && p.text->Enabled() && p.text->raycastTarget) return true;
  return p.button && p.button->Enabled();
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
    const Image* image = v.parts.image;
    const Text* text = v.parts.text;
    bool drawImage = image && image->Enabled();
    bool drawText = text && text->Enabled() && !text->Current().empty();
    if (!drawImage && !drawText) continue;

    const Placement& p = v.placement;
    const UiRect& rect = v.rect;
    if (drawImage) {
      UiDrawItem item;
      if (PlaceItem(p, rect, v.scale, false, item)) {
        item.kind = UiDrawKind::Rect;
        item.color = image->color;
        if (const Button* b = v.parts.button; b && b->Enabled()) item.color *= b->TintColor();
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
    if (!CatchesPointer(it->parts)) continue;
    if (Hits(it->placement, it->rect, screenPoint / it->scale)) return it->object;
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
  Runtime* engine = Runtime::TryGet();
  if (engine == nullptr || !engine->HasActiveScene()) return false;
  return RaycastUI(engine->ActiveScene(), Input::PointerPosition()) != nullptr;
}

void RelayoutTree(GameObject& root) {
  const Transform* parent = root.GetTransform().Parent();
  RelayoutWalk(root, parent ? LocalRectOf(parent->Owner()) : UiRect{});
}

bool LayoutIsCurrent(const Scene& scene) {
  LayoutWatch& w = Watch();
  if (w.scene != &scene || w.stamp != LayoutStamp::Current()) return false;
  for (const auto& seen : w.canvases) {
    const Canvas* c = seen.canvas.Get();
    if (c == nullptr || c->CanvasSize() != seen.size) return false;
  }
  const uint32_t hierarchy = Transform::HierarchyVersion();
  if (hierarchy == w.hierarchy) return true;
  for (const auto& seen : w.rects) {
    const RectTransform* r = seen.rect.Get();
    if (r == nullptr || r->GetTransform().Parent() != seen.parent) return false;
  }
  w.hierarchy = hierarchy;
  return true;
}

void UpdateLayout(Scene& scene) {
  if (LayoutIsCurrent(scene)) return;
  LayoutWatch& w = Watch();
  // Taken before the parents are read, so a change made while laying out is
  // still seen as one by the next check.
  const uint32_t hierarchy = Transform::HierarchyVersion();
  w.canvases.clear();
  w.rects.clear();
  for (const auto& o : scene.Objects()) {
    const UiParts parts = PartsOf(*o);
    if (parts.rect) w.rects.push_back({Ref<RectTransform>(parts.rect), o->GetTransform().Parent()});
    if (!parts.canvas) continue;
    w.canvases.push_back({Ref<Canvas>(parts.canvas), parts.canvas->CanvasSize()});
    if (o->IsDestroyPending()) continue;
    // Nested canvases are laid out with their outermost one.
    if (CanvasOf(*o) == parts.canvas) RelayoutTree(*o);
  }
  w.scene = &scene;
  w.stamp = LayoutStamp::Current();
  w.hierarchy = hierarchy;
}

void ResetForTests() {
  Watch() = LayoutWatch{};
  EventSystem::ForgetCurrent();
}

}  // namespace engine::ui

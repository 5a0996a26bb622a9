/*
 * Computes anchored rects and keeps each pivot's offset while anchors, pivot or parent rect
 * change. The offset is not stored: it is the Transform's local position minus an anchor reference
 * point. Remember() records that point with the parent's id, and RelayoutIn() later shifts the
 * Transform by the difference. Setting anchors, pivot or size bumps LayoutStamp, so the next
 * UpdateLayout() carries the change on to child rects.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutStamp.h"

namespace engine::ui {

namespace {

uint64_t ParentId(const Transform& t) { return t.Parent() ? t.Parent()->InstanceId() : 0; }

}  // namespace

UiRect LocalRectOf(const GameObject& object) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return UiRect{Vec2(0.0f), canvas->CanvasSize()};
  if (const RectTransform* rect = object.GetComponent<RectTransform>()) return rect->Rect();
  return UiRect{};
}

RectTransform::RectTransform() { LayoutStamp::Bump(); }

// Carrying the applied values over lets a copy under the same parent follow later resizes from the
// placement it was copied with.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      appliedReference_(other.appliedReference_),
      appliedParent_(other.appliedParent_),
      applied_(other.applied_) {
  LayoutStamp::Bump();
}

RectTransform::~RectTransform() { LayoutStamp::Bump(); }

void RectTransform::SetLayout(const RectLayout& layout) {
  LayoutStamp::Bump();
  anchorMin_ = layout.anchorMin;
  anchorMax_ = layout.anchorMax;
  pivot_ = layout.pivot;
  sizeDelta_ = layout.sizeDelta;
  // Comes last because the reference point depends on the anchors and pivot just stored.
  SetAnchoredPosition(layout.anchoredPosition);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  LayoutStamp::Bump();
  // Read before the anchor changes: a rect not yet laid out measures its offset from the current
  // anchors.
  Vec2 kept = AnchoredPosition();
  anchorMin_ = v;
  SetAnchoredPosition(kept);
}

void RectTransform::SetAnchorMax(Vec2 v) {
  LayoutStamp::Bump();
  Vec2 kept = AnchoredPosition();
  anchorMax_ = v;
  SetAnchoredPosition(kept);
}

void RectTransform::SetPivot(Vec2 v) {
  LayoutStamp::Bump();
  Vec2 kept = AnchoredPosition();
  pivot_ = v;
  SetAnchoredPosition(kept);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  LayoutStamp::Bump();
  Vec2 kept = AnchoredPosition();
  sizeDelta_ = v;
  SetAnchoredPosition(kept);
}

Vec2 RectTransform::AnchoredPosition() const {
  const Transform& t = GetTransform();
  // Until the next layout pass, read against the reference the Transform was
  // placed for, so a resize in between does not show as a move.
  Vec2 reference = (applied_ && appliedParent_ == ParentId(t)) ? appliedReference_ : AnchorReference();
  return Vec2(t.LocalPosition()) - reference;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Transform& t = GetTransform();
  Vec2 reference = AnchorReference();
  Vec3 local = t.LocalPosition();
  t.SetLocalPosition(Vec3(reference + p, local.z));
  Remember(reference);
}

UiRect RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  return parent ? LocalRectOf(parent->Owner()) : UiRect{};
}

UiRect RectTransform::Rect() const { return RectIn(ParentRect()); }

UiRect RectTransform::RectIn(const UiRect& parent) const {
  // Anchors 0 and 1 in a 1080-wide parent with a size delta of -40 give 1040; a pivot of 0.5 then
  // spans -520 to 520.
  Vec2 size = (anchorMax_ - anchorMin_) * parent.Size() + sizeDelta_;
  Vec2 min = -pivot_ * size;
  return UiRect{min, min + size};
}

Vec2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentRect()); }

Vec2 RectTransform::AnchorReferenceIn(const UiRect& parent) const {
  Vec2 lo = parent.min + anchorMin_ * parent.Size();
  Vec2 hi = parent.min + anchorMax_ * parent.Size();
  // With anchors 0 and 1, a pivot of 0.25 in a parent from 0 to 1000 gives 250.
  return lo + (hi - lo) * pivot_;
}

void RectTransform::Relayout() { RelayoutIn(ParentRect()); }

void RectTransform::RelayoutIn(const UiRect& parentRect) {
  Transform& t = GetTransform();
  Vec2 reference = AnchorReferenceIn(parentRect);
  // When the reference moves from 1000 to 1200, a local x of 980 becomes 1180 and the offset stays
  // -20. After a reparent, or on the first layout, the placement is kept and only the reference is
  // recorded.
  if (applied_ && appliedParent_ == ParentId(t) && reference != appliedReference_) {
    t.SetLocalPosition(t.LocalPosition() + Vec3(reference - appliedReference_, 0.0f));
  }
  Remember(reference);
}

void RectTransform::Remember(Vec2 reference) {
  appliedReference_ = reference;
  appliedParent_ = ParentId(GetTransform());
  applied_ = true;
}

}  // namespace engine::ui

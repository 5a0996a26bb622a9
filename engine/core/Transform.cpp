/*
 * Stores placement as local values and derives world values through the parent chain. Setters
 * change the local values and call MarkDirty, which makes the matrices of the whole subtree stale;
 * they are rebuilt when next read. Position uses the cached matrix, while Rotation and LossyScale
 * walk up the parents at each call. SetParent ties these together: it reads the world values,
 * relinks, then writes them back through the new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Only the local values are copied. The copy starts with no parent, children or watcher, and with
// stale caches, so it must be linked into a hierarchy separately.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
  if (watch_) watch_->OnTransformGone(*this);
}

namespace {

// a * b for matrices whose last row is (0, 0, 0, 1), as every transform's is:
// the same values as the full product with a quarter of the work left out.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
  Mat4 r;
  // The first three columns of b end in 0, so a's translation drops out of them; the last column
  // ends in 1, so it is added once there.
  for (int c = 0; c < 3; ++c) r[c] = a[0] * b[c].x + a[1] * b[c].y + a[2] * b[c].z;
  r[3] = a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3];
  return r;
}

}  // namespace

Mat4 Transform::LocalMatrix() const {
  // Translation * rotation * scale, built column by column.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  return Mat4(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f), Vec4(r[2] * localScale_.z, 0.0f),
              Vec4(localPosition_, 1.0f));
}

const Mat4& Transform::LocalToWorldMatrix() const {
  if (worldDirty_) {
    // Asking the parent first refreshes every ancestor, so a fresh transform never sits below a
    // stale one. MarkDirty's early return depends on this.
    cachedWorld_ = parent_ ? AffineProduct(parent_->LocalToWorldMatrix(), LocalMatrix()) : LocalMatrix();
    worldDirty_ = false;
  }
  return cachedWorld_;
}

const Mat4& Transform::WorldInverse() const {
  // This call must come first because it also clears worldDirty_. Were that flag left set, the
  // next MarkDirty would return early and the inverse cached below would stay in use after a move.
  const Mat4& world = LocalToWorldMatrix();
  if (inverseDirty_) {
    cachedWorldInverse_ = glm::inverse(world);
    inverseDirty_ = false;
  }
  return cachedWorldInverse_;
}

Mat4 Transform::WorldToLocalMatrix() const { return WorldInverse(); }

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(WorldInverse() * Vec4(world, 1.0f));
}

Vec3 Transform::Position() const {
  // The world matrix's last column is the parent's matrix applied to the local
  // position, the same sums in the same order, and it stays cached.
  return parent_ ? Vec3(LocalToWorldMatrix()[3]) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

Quat Transform::Rotation() const {
  // Normalised at each level so that rounding errors do not build up down a deep chain.
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  // Undoes the parent's rotation: with a parent turned 90 degrees about an axis and 120 wanted
  // about the same axis, the local rotation becomes 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q;
  MarkDirty();
}

Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

// Local values are kept, so the world placement changes unless the caller restores it, as
// SetParent does.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  ++hierarchyVersion_;
  MarkDirty();
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Warning("SetParent refused: " + Owner().Name() + " cannot become a child of its own descendant");
    return;
  }
  // Must be read before detaching, since all three depend on the old parent.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    ++hierarchyVersion_;
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    if (parent_) {
      Vec3 ps = parent_->LossyScale();
      // A world scale of 6 under a parent scale of 2 becomes a local 3. On an axis where the
      // parent's scale is 0 no local value can restore it, so the world scale is stored as it is
      // and the division is avoided.
      for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0.0f ? worldScale[i] / ps[i] : worldScale[i];
    } else {
      localScale_ = worldScale;
    }
  }
  // For a root that gains a parent with worldPositionStays false, nothing above has marked the
  // matrices stale.
  MarkDirty();
  Owner().RefreshActiveState();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // For "a/b" the first pass matches "a" and leaves "b", and the second finds no slash and stops.
  // The first child with a matching name is taken without going back to later ones of the same
  // name. An empty path never leaves this transform and gives nullptr.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->Owner().Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
  if (Owner().Name() == name) return const_cast<Transform*>(this);
  for (Transform* c : children_) {
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. A larger
  // index means last.
  index = std::min(index, s.size());
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
}

}  // namespace engine

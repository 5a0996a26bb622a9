/*
 * Keeps an object on a path by storing how far along it stands as a fraction of the length. Bind,
 * SetPercent, SetDistance and Update turn that fraction into a sample and hand it to Apply, which
 * places the object. Update first advances the fraction by speed and frame time, held back by
 * followers ahead and by objects that have left the path. OnDestroy reports such an object to the
 * path for those still behind it.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace engine::spline {
namespace {

// Compares representation, not value: 0.0 and -0.0 differ, which at worst costs the caller a
// recomputation.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Rotation whose forward (+Z) is `forward` and whose up leans to world up.
Quat LookRotation(Vec3 forward) {
  Vec3 f = NormalizedOrZero(forward);
  if (f == Vec3(0.0f)) return QuatIdentity();
  Vec3 right = glm::cross(Vec3(0, 1, 0), f);
  // World up is parallel to f here, so their cross product vanishes. For f = (0, 1, 0) this gives
  // right = (1, 0, 0) and up = (0, 0, -1).
  if (glm::length(right) < 1e-5f) right = glm::cross(Vec3(0, 0, -1), f);  // straight up or down
  right = glm::normalize(right);
  Vec3 up = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, f)));
}

}  // namespace

void SplineFollower::Bind(SplinePath& path) {
  path_ = Ref<SplinePath>(path);
  // Binding again to the same path moves this follower to the end of the list, so it then yields
  // in ties.
  path.AddFollower(*this);
  percent_ = 0.0;
  Apply(path.Evaluate(0.0));
}

void SplineFollower::SetPercent(double percent) {
  percent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
  if (SplinePath* p = path_.Get()) Apply(p->Evaluate(percent_));
}

void SplineFollower::SetDistance(double distance) {
  SplinePath* p = path_.Get();
  if (!p) return;
  percent_ = p->DistanceToPercent(distance);
  Apply(p->Evaluate(percent_));
}

double SplineFollower::Distance() const {
  SplinePath* p = path_.Get();
  return p ? p->PercentToDistance(percent_) : 0.0;
}

SplineSample SplineFollower::Result() const {
  if (SplinePath* p = path_.Get()) return p->Evaluate(percent_);
  SplineSample s;
  s.position = GetTransform().Position();
  s.direction = GetTransform().Forward();
  s.percent = percent_;
  return s;
}

void SplineFollower::Update() {
  // A follower being destroyed this frame must not pull its object back.
  if (IsDestroyPending() || Owner().IsDestroyPending()) return;
  SplinePath* path = path_.Get();
  if (!path) return;
  double length = path->Length();
  if (followSpeed != 0.0f && length > 0.0) {
    double d = percent_ * length + static_cast<double>(followSpeed) * Time::DeltaTime();
    if (endBehavior == EndBehavior::Loop) {
      d = std::fmod(d, length);
      // fmod keeps the sign of d: running backwards to -1 on a length of 10 becomes 9.
      if (d < 0.0) d += length;
    } else {
      d = std::clamp(d, 0.0, length);
      // The max stops a follower already too close from being pushed back: at 4, with one ahead at
      // 4.5 and a gap of 1, the limit is 3.5 but it stays at 4.
      if (minimumGap > 0.0f && followSpeed > 0.0f) d = std::min(d, std::max(percent_ * length, RoomAhead(*path, length)));
    }
    const double next = std::clamp(d / length, 0.0, 1.0);
    // A crowding step is dropped whole, not shortened; the next frame tries again from the same
    // percent.
    if (!(minimumGap > 0.0f && followSpeed > 0.0f && next > percent_ &&
          CrowdsDeparted(*path, path->Evaluate(next, tableHint_).position))) {
      percent_ = next;
    }
  }
  // Runs even without progress, because the path itself may have moved.
  Apply(path->Evaluate(percent_, tableHint_));
}

double SplineFollower::RoomAhead(const SplinePath& path, double length) const {
  const double mine = percent_ * length;
  double limit = length;
  bool boundEarlier = true;  // the list is in bind order
  for (const Ref<SplineFollower>& other : path.Followers()) {
    const SplineFollower* f = other.Get();
    if (f == this) {
      boundEarlier = false;
      continue;
    }
    if (!f || f->Path() != &path || !f->IsActiveAndEnabled() || f->Owner().IsDestroyPending()) continue;
    const double theirs = f->percent_ * length;
    // Ahead, or level with it and bound earlier: the older one goes first.
    if (theirs > mine || (theirs == mine && boundEarlier)) {
      limit = std::min(limit, theirs - static_cast<double>(minimumGap));
    }
  }
  return limit;
}

bool SplineFollower::CrowdsDeparted(const SplinePath& path, Vec3 position) const {
  const Vec3 here = GetTransform().Position();
  for (const Ref<GameObject>& ref : path.Departed()) {
    const GameObject* other = ref.Get();
    if (!other || other == &Owner() || other->IsDestroyPending()) continue;
    const Vec3 there = other->GetTransform().Position();
    const float after = engine::Distance(position, there);
    // A step that widens the distance is allowed even inside the gap: with a gap of 1, going from
    // 0.4 to 0.6 passes and 0.6 to 0.4 is refused.
    if (after < minimumGap && after < engine::Distance(here, there)) return true;
  }
  return false;
}

void SplineFollower::OnDestroy() {
  // The object rides on without this follower (a ramp item stepping onto the belt).
  SplinePath* path = path_.Get();
  if (path && minimumGap > 0.0f && !Owner().IsDestroyPending()) path->NoteDeparture(Owner());
}

void SplineFollower::Apply(const SplineSample& sample) {
  Transform& t = GetTransform();
  PlaceAt(t, sample.position);
  if (applyRotation) TurnAlong(t, sample.direction);
  // The path drives the object: a falling body must not carry speed over.
  if (Rigidbody* rb = GetComponent<Rigidbody>(); rb && !rb->isKinematic) rb->velocity = Vec3(0.0f);
}

void SplineFollower::PlaceAt(Transform& t, Vec3 position) {
  const Transform* parent = t.Parent();
  if (!parent) {
    t.SetPosition(position);
    return;
  }
  // Riders on a still parent (the belt's segments) would otherwise invert the
  // same matrix every frame.
  const Mat4& world = parent->LocalToWorldMatrix();
  if (!haveParentInverse_ || std::memcmp(&world, &parentWorld_, sizeof(Mat4)) != 0) {
    parentWorld_ = world;
    parentInverse_ = glm::inverse(world);
    haveParentInverse_ = true;
  }
  // The w of 1 lets the parent's translation count: under an unturned, unscaled parent at x = 10,
  // world x = 12 becomes local 2.
  t.SetLocalPosition(Vec3(parentInverse_ * Vec4(position, 1.0f)));
}

void SplineFollower::TurnAlong(Transform& t, Vec3 direction) {
  const Transform* parent = t.Parent();
  const Quat parentTurn = parent ? parent->Rotation() : QuatIdentity();
  const LastTurn& last = lastTurn_;
  if (last.valid && last.hadParent == (parent != nullptr) && SameBits(last.direction, direction) &&
      SameBits(last.offset, rotationOffset) && SameBits(last.parent, parentTurn) &&
      SameBits(last.local, t.LocalRotation())) {
    return;
  }
  t.SetRotation(LookRotation(direction) * rotationOffset);
  // The local rotation is read back after the set, so the next comparison sees the stored bits,
  // including any rounding on the way.
  lastTurn_ = {true, parent != nullptr, direction, rotationOffset, parentTurn, t.LocalRotation()};
}

}  // namespace engine::spline

#include "engine/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplineFollower.h"

namespace engine::spline {

SplinePath::SplinePath(std::vector<Vec3> localPoints, bool closed, SplineMode mode)
    : points_(std::move(localPoints)), closed_(closed), mode_(mode) {}

SplinePath::SplinePath(const SplinePath& other)
    : Component(other), points_(other.points_), closed_(other.closed_), mode_(other.mode_) {}

void SplinePath::SetPoints(std::vector<Vec3> localPoints) {
  points_ = std::move(localPoints);
  MarkDirty();
}

void SplinePath::AddPoint(Vec3 localPoint) {
  points_.push_back(localPoint);
  MarkDirty();
}

void SplinePath::SetPoint(size_t index, Vec3 localPoint) {
  if (index >= points_.size()) return;
  points_[index] = localPoint;
  MarkDirty();
}

void SplinePath::SetClosed(bool closed) {
  if (closed_ != closed) MarkDirty();
  closed_ = closed;
}

void SplinePath::SetMode(SplineMode mode) {
  if (mode_ != mode) MarkDirty();
  mode_ = mode;
}

int SplinePath::SpanCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

Vec3 SplinePath::ControlPoint(long i) const {
  long n = static_cast<long>(worldPoints_.size());
  if (closed_) return worldPoints_[static_cast<size_t>(((i % n) + n) % n)];
  // Open ends: mirror the neighbour, so the curve leaves the end point
  // heading along its first (or last) chord.
  if (i < 0) return 2.0f * worldPoints_[0] - worldPoints_[1];
  if (i >= n) return 2.0f * worldPoints_[static_cast<size_t>(n - 1)] - worldPoints_[static_cast<size_t>(n - 2)];
  return worldPoints_[static_cast<size_t>(i)];
}

Vec3 SplinePath::CurvePoint(double u) const {
  int spans = SpanCount();
  long span = std::clamp(static_cast<long>(std::floor(u)), 0L, static_cast<long>(spans - 1));
  float t = static_cast<float>(std::clamp(u - static_cast<double>(span), 0.0, 1.0));
  Vec3 p1 = ControlPoint(span);
  Vec3 p2 = ControlPoint(span + 1);
  if (mode_ == SplineMode::Straight) return p1 + (p2 - p1) * t;
  Vec3 p0 = ControlPoint(span - 1);
  Vec3 p3 = ControlPoint(span + 2);
  float t2 = t * t;
  float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void SplinePath::EnsureTable() const {
  const Transform& transform = GetTransform();
  const Mat4& m = transform.LocalToWorldMatrix();
  // Read after the matrix is fresh: any later change moves the version on, so
  // an unchanged version means this very matrix, already checked.
  const uint32_t version = transform.WorldVersion();
  if (!dirty_ && version == cachedVersion_) return;
  cachedVersion_ = version;
  if (!dirty_ && m == cachedMatrix_) return;
  cachedMatrix_ = m;
  dirty_ = false;
  worldPoints_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) worldPoints_[i] = Vec3(m * Vec4(points_[i], 1.0f));
  cumulative_.clear();
  cumulative_.push_back(0.0);
  int spans = SpanCount();
  int samples = SamplesPerSpan();
  if (spans == 0) return;
  cumulative_.reserve(static_cast<size_t>(spans * samples) + 1);
  Vec3 prev = CurvePoint(0.0);
  double total = 0.0;
  for (int k = 1; k <= spans * samples; ++k) {
    Vec3 p = CurvePoint(static_cast<double>(k) / samples);
    total += glm::length(p - prev);
    cumulative_.push_back(total);
    prev = p;
  }
}

double SplinePath::Length() const {
  EnsureTable();
  return cumulative_.back();
}

double SplinePath::ParameterAt(double distance, size_t* hint) const {
  // cumulative_[k] is the length up to parameter k / samples; k is the last
  // entry not beyond the distance. A rider moves a little each frame, so the
  // entry it found last time, or the next one, is nearly always right.
  double length = cumulative_.back();
  double d = std::clamp(distance, 0.0, length);
  const size_t n = cumulative_.size();
  size_t k = 0;
  // A hint from anywhere (stale, or near the top of size_t) is only trusted once it is
  // known to lie inside the table; the comparisons are written so they cannot wrap.
  if (hint && *hint < n - 1 && cumulative_[*hint] <= d && cumulative_[*hint + 1] > d) {
    k = *hint;
  } else if (hint && n >= 2 && *hint < n - 2 && cumulative_[*hint + 1] <= d && cumulative_[*hint + 2] > d) {
    k = *hint + 1;
  } else {
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    k = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
  }
  if (hint) *hint = k;
  if (k + 1 >= n) return static_cast<double>(n - 1) / SamplesPerSpan();
  double span = cumulative_[k + 1] - cumulative_[k];
  double f = span > 0.0 ? (d - cumulative_[k]) / span : 0.0;
  return (static_cast<double>(k) + f) / SamplesPerSpan();
}

void SplinePath::SpanPoints(long span, Vec3 (&p)[4]) const {
  if (!closed_) {
    for (long j = 0; j < 4; ++j) p[j] = ControlPoint(span - 1 + j);
    return;
  }
  // span is in [0, n - 1] with n >= 2, so one wrap either way is enough.
  const long n = static_cast<long>(worldPoints_.size());
  for (long j = 0; j < 4; ++j) {
    long i = span - 1 + j;
    if (i < 0) i += n;
    if (i >= n) i -= n;
    p[j] = worldPoints_[static_cast<size_t>(i)];
  }
}

SplineSample SplinePath::SampleAt(double distance, size_t* hint) const {
  SplineSample s;
  double length = cumulative_.back();
  s.distance = std::clamp(distance, 0.0, length);
  s.percent = length > 0.0 ? s.distance / length : 0.0;
  const int spans = SpanCount();
  if (spans == 0) {
    s.position = worldPoints_.empty() ? GetTransform().Position() : worldPoints_[0];
    s.direction = GetTransform().Forward();
    return s;
  }
  // The point and the tangent of one parameter share its span and control points.
  const double u = ParameterAt(s.distance, hint);
  const long span = std::clamp(static_cast<long>(std::floor(u)), 0L, static_cast<long>(spans - 1));
  const float t = static_cast<float>(std::clamp(u - static_cast<double>(span), 0.0, 1.0));
  Vec3 tangent;
  if (mode_ == SplineMode::Straight) {
    const Vec3 p1 = ControlPoint(span);
    const Vec3 p2 = ControlPoint(span + 1);
    s.position = p1 + (p2 - p1) * t;
    tangent = p2 - p1;
  } else {
    Vec3 p[4];
    SpanPoints(span, p);
    const Vec3 &p0 = p[0], &p1 = p[1], &p2 = p[2], &p3 = p[3];
    const float t2 = t * t;
    const float t3 = t2 * t;
    s.position = 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                         (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    tangent = 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                      3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t);
  }
  Vec3 dir = NormalizedOrZero(tangent);
  if (dir == Vec3(0.0f)) {
    // Coincident control points: take the chord over a short stretch instead.
    double step = std::max(1e-3, length * 1e-3);
    Vec3 a = CurvePoint(ParameterAt(s.distance - step));
    Vec3 b = CurvePoint(ParameterAt(s.distance + step));
    dir = NormalizedOrZero(b - a);
  }
  s.direction = dir != Vec3(0.0f) ? dir : GetTransform().Forward();
  return s;
}

SplineSample SplinePath::EvaluateAtDistance(double distance) const {
  EnsureTable();
  return SampleAt(distance, nullptr);
}

SplineSample SplinePath::Evaluate(double percent) const {
  size_t hint = 0;
  return Evaluate(percent, hint);
}

SplineSample SplinePath::Evaluate(double percent, size_t& hint) const {
  EnsureTable();
  if (!(percent >= 0.0)) percent = 0.0;  // also NaN
  return SampleAt(std::min(percent, 1.0) * cumulative_.back(), &hint);
}

double SplinePath::PercentToDistance(double percent) const {
  if (!(percent >= 0.0)) percent = 0.0;  // also NaN
  return std::min(percent, 1.0) * Length();
}

double SplinePath::DistanceToPercent(double distance) const {
  double length = Length();
  if (!(length > 0.0) || !(distance >= 0.0)) return 0.0;
  return std::min(distance / length, 1.0);
}

void SplinePath::AddFollower(SplineFollower& follower) {
  followers_.erase(std::remove_if(followers_.begin(), followers_.end(),
                                  [&](const Ref<SplineFollower>& f) {
                                    const SplineFollower* live = f.Get();
                                    return !live || live == &follower || live->Path() != this;
                                  }),
                   followers_.end());
  followers_.emplace_back(follower);
}

void SplinePath::NoteDeparture(GameObject& object) {
  departed_.erase(std::remove_if(departed_.begin(), departed_.end(),
                                 [&](const Ref<GameObject>& o) { return !o.Get() || o.Get() == &object; }),
                  departed_.end());
  if (departed_.size() >= kDepartedKept) departed_.erase(departed_.begin());
  departed_.emplace_back(object);
}

}  // namespace engine::spline

#pragma once
// spline::SplinePath: a curve through authored points, local to its object, so
// the path moves, turns and scales with its Transform.
//
// Smooth paths are Catmull-Rom curves through every point; Straight paths are
// polylines. A closed path also joins the last point to the first. A percent
// is a fraction of the path's length (0 at the first point, 1 at the end, which
// on a closed path is the first point again), measured through an arc-length
// table that is rebuilt when the points change or the Transform moves; so equal
// steps of percent are equal distances in world units on any curve. While the
// Transform's world version stands still the table is known good without
// comparing matrices; a copy of a path makes its own table.
// Bad input is tolerated: percents are clamped to [0, 1], distances to
// [0, Length()]; a path of no point sits at its object, one point is a point.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "engine/core/Math.h"

namespace engine::spline {

class SplineFollower;

enum class SplineMode { Smooth, Straight };

/// A point of a path, with where it lies along it.
struct SplineSample {
  Vec3 position{0.0f};
  /// Unit tangent in the direction of travel (the object's forward when undefined).
  Vec3 direction{0.0f, 0.0f, 1.0f};
  double percent = 0.0;
  double distance = 0.0;
};

class SplinePath final : public Component {
 public:
  SplinePath() = default;
  explicit SplinePath(std::vector<Vec3> localPoints, bool closed = false, SplineMode mode = SplineMode::Smooth);
  /// Copies the authored points and settings; the copy builds its own table.
  SplinePath(const SplinePath& other);

  /// The fields content sets (engine/core/Describe.h), written into a new
  /// path before its table is first built; "smooth" is true for a Smooth
  /// path, false for a Straight one.
  template <class V>
  void Describe(V& v) {
    v("points", points_);
    v("closed", closed_);
    v("smooth", mode_);
    v("followers", followers_, kNotContent);
    v("departed", departed_, kNotContent);
  }

  // Authoring. Every change marks the length table for a rebuild.
  void SetPoints(std::vector<Vec3> localPoints);
  void AddPoint(Vec3 localPoint);
  /// Out-of-range indices are ignored.
  void SetPoint(size_t index, Vec3 localPoint);
  const std::vector<Vec3>& Points() const { return points_; }
  size_t PointCount() const { return points_.size(); }
  void SetClosed(bool closed);
  bool IsClosed() const { return closed_; }
  void SetMode(SplineMode mode);
  SplineMode Mode() const { return mode_; }

  /// Length in world units.
  double Length() const;
  SplineSample Evaluate(double percent) const;
  Vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
  Vec3 EvaluateDirection(double percent) const { return Evaluate(percent).direction; }
  SplineSample EvaluateAtDistance(double distance) const;
  /// Evaluate for a caller that walks the path a little each frame: `hint`
  /// remembers where in the length table the last answer lay, so the next
  /// look-up starts there. Any value is accepted (a stale one costs a search).
  SplineSample Evaluate(double percent, size_t& hint) const;
  double PercentToDistance(double percent) const;
  double DistanceToPercent(double distance) const;

  /// The followers bound to this path (see SplineFollower::Bind), oldest first;
  /// dead ones read empty and are dropped at the next Bind.
  const std::vector<Ref<class SplineFollower>>& Followers() const { return followers_; }
  void AddFollower(class SplineFollower& follower);
  /// Objects whose gap-keeping follower left this path lately (the item that
  /// stepped off the ramp), newest last; followers behind keep their gap to
  /// them too while they are still near. At most kDepartedKept are kept.
  const std::vector<Ref<GameObject>>& Departed() const { return departed_; }
  void NoteDeparture(GameObject& object);
  static constexpr size_t kDepartedKept = 4;

  /// Curve samples per span between two points of a smooth path.
  static constexpr int kSmoothSamples = 24;

 private:
  void MarkDirty() { dirty_ = true; }
  void EnsureTable() const;
  Vec3 ControlPoint(long index) const;
  Vec3 CurvePoint(double u) const;
  int SpanCount() const;
  int SamplesPerSpan() const { return mode_ == SplineMode::Smooth ? kSmoothSamples : 1; }
  /// Curve parameter (span index + fraction) at a distance along the path;
  /// `hint` (may be null) is the table entry to try first and gets the one found.
  double ParameterAt(double distance, size_t* hint = nullptr) const;
  /// The sample at `distance` (clamped); the table must be current.
  SplineSample SampleAt(double distance, size_t* hint) const;
  /// The four control points around span `span` (p0 before its start, p3 after its end).
  void SpanPoints(long span, Vec3 (&p)[4]) const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  SplineMode mode_ = SplineMode::Smooth;

  // Arc-length cache: world-space control points and the running length at
  // each curve sample, valid for `cachedMatrix_`. `cachedVersion_` is the
  // Transform's world version when the matrix was last seen equal to it.
  mutable bool dirty_ = true;
  mutable uint32_t cachedVersion_ = 0;
  mutable Mat4 cachedMatrix_{1.0f};
  mutable std::vector<Vec3> worldPoints_;
  mutable std::vector<double> cumulative_;
  std::vector<Ref<SplineFollower>> followers_;
  std::vector<Ref<GameObject>> departed_;
};

}  // namespace engine::spline

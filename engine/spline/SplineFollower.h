#pragma once
// spline::SplineFollower: moves its object along a SplinePath at `followSpeed`
// world units per second of game time (negative runs backwards, 0 stands still).
//
// The path is held weakly (Bind): when the path dies the follower stops and
// leaves the object where it is. While bound, each Update advances the percent
// and places the object on the path (and turns it along the path when
// `applyRotation` is set), so the path drives the object: a dynamic Rigidbody
// on it has its velocity zeroed each time. At an end of an open path the
// follower stops there (EndBehavior::Stop) or starts over from the other end
// (Loop); on a closed path Loop runs round and round. With `minimumGap` the
// followers of an open path queue up instead of passing through each other.
// Per frame it keeps small caches of its own: where in the path's length
// table it stood last, the inverse of its parent's world matrix (reused while
// that matrix stays the same, bit for bit), and the turn it gave last (not
// given again while the direction, the offset, the parent's turn and the
// object's own rotation are all unchanged, as on a straight stretch).
#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "engine/core/Math.h"
#include "engine/spline/SplinePath.h"

namespace engine::spline {

enum class EndBehavior { Stop, Loop };

class SplineFollower final : public Component {
 public:
  SplineFollower() = default;

  float followSpeed = 1.0f;
  EndBehavior endBehavior = EndBehavior::Stop;
  /// Turn the object so its forward follows the path; false moves position only.
  bool applyRotation = true;
  /// On an open path, going forward: stay at least this far (world units along
  /// the path) behind the nearest follower ahead on the same path, waiting
  /// there until it moves on or leaves; and, once one has left the path (its
  /// follower destroyed, its object still there), do not move closer than this
  /// to that object while it is near. 0 lets followers pass through each other.
  float minimumGap = 0.0f;

  /// The fields content sets and copies remap (Describe.h); content gives
  /// endBehavior as "loop": true or false.
  template <class V>
  void Describe(V& v) {
    v("followSpeed", followSpeed);
    v("loop", endBehavior);
    v("applyRotation", applyRotation);
    v("minimumGap", minimumGap, 0.0f, 100.0f);
    v("path", path_, kNotContent);
  }
  /// Applied after the path's rotation (model orientation on the path).
  Quat rotationOffset = QuatIdentity();

  /// Follows `path` from its start (percent 0) and places the object there at once.
  void Bind(SplinePath& path);
  void Unbind() { path_.Reset(); }
  /// The bound path, or nullptr when unbound or dead.
  SplinePath* Path() const { return path_.Get(); }

  /// Fraction of the path's length travelled, in [0, 1].
  double Percent() const { return percent_; }
  /// Places the object at `percent` (clamped to [0, 1]).
  void SetPercent(double percent);
  /// Places the object `distance` world units along the path (clamped).
  void SetDistance(double distance);
  /// Distance travelled along the path in world units.
  double Distance() const;
  /// Where the follower stands on its path now (percent 0 and the object's own
  /// placement when unbound).
  SplineSample Result() const;

  void Update() override;
  void OnDestroy() override;

 private:
  void Apply(const SplineSample& sample);
  /// How far along `path` this follower may go before it comes within
  /// minimumGap of the nearest follower ahead (`length` if none is ahead).
  double RoomAhead(const SplinePath& path, double length) const;
  /// True when moving to `position` would bring this follower's object closer
  /// than minimumGap to an object that lately left the path.
  bool CrowdsDeparted(const SplinePath& path, Vec3 position) const;
  /// Sets the world position as Transform::SetPosition does, with the parent's
  /// inverse matrix taken from the cache.
  void PlaceAt(Transform& t, Vec3 position);
  /// Turns the object along `direction` (then rotationOffset) unless the turn
  /// would give it exactly the rotation it has.
  void TurnAlong(Transform& t, Vec3 direction);

  struct LastTurn {
    bool valid = false;
    bool hadParent = false;
    Vec3 direction{0.0f};
    Quat offset = QuatIdentity();
    Quat parent = QuatIdentity();
    Quat local = QuatIdentity();
  };

  Ref<SplinePath> path_;
  double percent_ = 0.0;
  size_t tableHint_ = 0;
  bool haveParentInverse_ = false;
  Mat4 parentWorld_{1.0f};
  Mat4 parentInverse_{1.0f};
  LastTurn lastTurn_;
};

}  // namespace engine::spline

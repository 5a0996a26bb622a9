#pragma once
// BaggageRay: while an item is on the ramp, a short ray along its up axis
// decides when its spline follower gets its travel speed: at once when the way
// is clear of occupied segments and layer-6 objects, or after more than 0.2 s
// of game time in which the ray met nothing; never while the belt is stopped.
// It only ever raises the speed. Destroyed when the item steps onto the belt.
#include "engine/core/Component.h"

namespace engine::spline {
class SplineFollower;
}

namespace Brindle {

class BaggageRay : public engine::Component {
 public:
  /// The follow speed to apply (the belt sets 2 at spawn).
  float speed = 0.0f;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("speed", speed, 0.0f);
  }

  void Update() override;
  float Duration() const { return duration; }

 private:
  void RayCheck();
  bool TimeStop() const;
  engine::spline::SplineFollower* Follower() const;

  float duration = 0.0f;
};

}  // namespace Brindle

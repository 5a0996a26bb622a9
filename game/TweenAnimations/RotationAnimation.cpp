/*
 * Start works out a target angle on one axis and Rotate hands it to a looping tween. The other two
 * angles keep their current values.
 */
#include "game/TweenAnimations/RotationAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Brindle {
namespace tw = engine::tween;

void RotationAnimation::Start() {
  engine::Vec3 target = GetTransform().LocalEulerAngles();
  switch (RotationDirection) {
    case Brindle::RotationDirection::X:
      target.x += Distance;
      break;
    case Brindle::RotationDirection::Y:
      target.y += Distance;
      break;
    case Brindle::RotationDirection::Z:
      target.z += Distance;
      break;
    default:
      // Leaving here matters: falling through would start an endless tween towards the unchanged
      // angles.
      return;
  }
  Rotate(target);
}

void RotationAnimation::Rotate(engine::Vec3 target) {
  tw::LocalRotate(GetTransform(), target, Duration, RotateMode).SetDelay(Delay).SetEase(Ease).SetLoops(-1, LoopType);
}

}  // namespace Brindle

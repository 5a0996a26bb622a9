/*
 * Start records the current local scale, then one of two methods derives a target from it and
 * Pulse runs the looping sequence.
 */
#include "game/TweenAnimations/ScaleAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Brindle {
namespace tw = engine::tween;

void ScaleAnimation::Start() {
  // Must come before the switch, since both targets are multiples of this value, which is zero
  // until now.
  originalScale = GetTransform().LocalScale();
  switch (ScaleDirection) {
    case Brindle::ScaleDirection::ScaleUp:
      ScaleUp();
      break;
    case Brindle::ScaleDirection::ScaleDown:
      ScaleDown();
      break;
  }
}

void ScaleAnimation::ScaleUp() { Pulse(originalScale * ScaleFactor); }

// A ScaleFactor of 1.25 shrinks to 0.8 of the size; zero would divide by zero.
void ScaleAnimation::ScaleDown() { Pulse(originalScale * (1.0f / ScaleFactor)); }

void ScaleAnimation::Pulse(engine::Vec3 target) {
  engine::Transform& t = GetTransform();
  tw::NewSequence()
      .Append(tw::Scale(t, target, Duration))
      .SetTarget(t)
      .SetDelay(Delay)
      .SetEase(Ease)
      .SetLoops(LoopCount, tw::LoopType::Yoyo);
}

}  // namespace Brindle

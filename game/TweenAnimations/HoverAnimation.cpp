/*
 * Start picks one axis and launches a single looping tween on the object's local position. The end
 * point is worked out once, from where the object stands at that moment, so a position set before
 * Start shifts the whole hover.
 */
#include "game/TweenAnimations/HoverAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Brindle {
namespace tw = engine::tween;

void HoverAnimation::Start() {
  switch (HoverDirection) {
    case Brindle::HoverDirection::Vertical:
      VerticalMovement();
      break;
    case Brindle::HoverDirection::Horizontal:
      HorizontalMovement();
      break;
    case Brindle::HoverDirection::Forward:
      ForwardMovement();
      break;
  }
}

void HoverAnimation::VerticalMovement() {
  engine::Transform& t = GetTransform();
  // The end value is absolute: a local y of 50 with HoverDistance 100 gives 250.
  tw::LocalMoveY(t, t.LocalPosition().y + HoverDistance * 2.0f, Duration).SetDelay(Delay).SetEase(Ease).SetLoops(-1);
}

void HoverAnimation::HorizontalMovement() {
  engine::Transform& t = GetTransform();
  tw::LocalMoveX(t, t.LocalPosition().x + HoverDistance * 2.0f, Duration).SetDelay(Delay).SetEase(Ease).SetLoops(-1);
}

void HoverAnimation::ForwardMovement() {
  engine::Transform& t = GetTransform();
  tw::LocalMoveZ(t, t.LocalPosition().z + HoverDistance * 2.0f, Duration)
      .SetDelay(Delay)
      .SetEase(Ease)
      .SetLoops(-1, tw::LoopType::Yoyo);
}

}  // namespace Brindle

#pragma once
// RotationAnimation: an endless decorative turn of its object about one local
// axis, started once before the object's first frame and never stopped. Each
// cycle adds Distance degrees to the authored angle of that axis over Duration,
// in RotateMode, eased by Ease, looping as LoopType says, after a first Delay.
// With the defaults: a full turn about Y each second at constant speed. A
// direction outside the enumeration starts nothing.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSettings.h"

namespace Brindle {

enum class RotationDirection : int32_t { X = 0, Y = 1, Z = 2 };

class RotationAnimation : public engine::Component {
 public:
  Brindle::RotationDirection RotationDirection = Brindle::RotationDirection::Y;
  engine::tween::RotateMode RotateMode = engine::tween::RotateMode::FastBeyond360;
  engine::tween::Ease Ease = engine::tween::Ease::Linear;
  engine::tween::LoopType LoopType = engine::tween::LoopType::Restart;
  float Distance = 360.0f;
  float Duration = 1.0f;
  float Delay = 0.0f;

  void Start() override;

 private:
  void Rotate(engine::Vec3 target);
};

}  // namespace Brindle

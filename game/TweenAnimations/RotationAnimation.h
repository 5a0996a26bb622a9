#pragma once
// RotationAnimation: an endless decorative turn of its object about one local
// axis, started once before the object's first frame and never stopped. Each
// cycle adds Distance degrees to the authored angle of that axis over Duration,
// in RotateMode, eased by Ease, looping as LoopType says, after a first Delay.
// With the defaults: a full turn about Y each second at constant speed. A
// direction outside the enumeration starts nothing.
#include <array>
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
  /// The enumerations' names in content, by value.
  static constexpr std::array<const char*, 3> kAxisNames = {"X", "Y", "Z"};
  static constexpr std::array<const char*, 4> kModeNames = {"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"};
  static constexpr std::array<const char*, 3> kLoopNames = {"Restart", "Yoyo", "Incremental"};

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("RotationDirection", RotationDirection, kAxisNames);
    v("RotateMode", RotateMode, kModeNames);
    v("Ease", Ease);
    v("LoopType", LoopType, kLoopNames);
    v("Distance", Distance);
    v("Duration", Duration, 0.0f);
    v("Delay", Delay, 0.0f);
  }

  void Start() override;

 private:
  void Rotate(engine::Vec3 target);
};

}  // namespace Brindle

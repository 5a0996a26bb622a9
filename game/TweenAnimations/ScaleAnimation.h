#pragma once
// ScaleAnimation: a decorative pulse of its object's size, started once before
// the object's first frame and never stopped. It records the authored local
// scale, then plays a one-step sequence to that scale × ScaleFactor (ScaleUp)
// or × 1 / ScaleFactor (ScaleDown) over Duration, with Delay, Ease and
// LoopCount yo-yo cycles on the sequence (-1 or any negative: endless; 0 plays
// one cycle, like 1). A direction outside the enumeration starts nothing (the
// scale is still recorded).
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Brindle {

enum class ScaleDirection : int32_t { ScaleUp = 0, ScaleDown = 1 };

class ScaleAnimation : public engine::Component {
 public:
  Brindle::ScaleDirection ScaleDirection = Brindle::ScaleDirection::ScaleUp;
  engine::tween::Ease Ease = engine::tween::Ease::Linear;
  float Duration = 1.0f;
  float ScaleFactor = 1.1f;
  float Delay = 0.0f;
  int LoopCount = -1;
  /// ScaleDirection's names in content, by value.
  static constexpr std::array<const char*, 2> kDirectionNames = {"ScaleUp", "ScaleDown"};

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("ScaleDirection", ScaleDirection, kDirectionNames);
    v("Ease", Ease);
    v("Duration", Duration, 0.0f);
    v("ScaleFactor", ScaleFactor, 0.001f);
    v("Delay", Delay, 0.0f);
    v("LoopCount", LoopCount);
  }

  void Start() override;
  /// The local scale recorded before the first frame.
  engine::Vec3 OriginalScale() const { return originalScale; }

 private:
  void ScaleUp();
  void ScaleDown();
  void Pulse(engine::Vec3 target);
  engine::Vec3 originalScale{0.0f};
};

}  // namespace Brindle

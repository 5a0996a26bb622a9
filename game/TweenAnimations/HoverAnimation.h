#pragma once
// HoverAnimation: an endless decorative back-and-forth of its object along one
// local axis (Y, X or Z), started once before the object's first frame and
// never stopped (it ends with the object). Each cycle travels 2 × HoverDistance
// over Duration, eased by Ease, after a first Delay. The forward hover goes out
// and back (yo-yo); the vertical and horizontal ones use the tween library's
// default loop type (restart: each cycle starts again from the authored place).
// A direction outside the enumeration starts nothing. Later field changes have
// no effect.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace Brindle {

enum class HoverDirection : int32_t { Vertical = 0, Horizontal = 1, Forward = 2 };

class HoverAnimation : public engine::Component {
 public:
  Brindle::HoverDirection HoverDirection = Brindle::HoverDirection::Vertical;
  engine::tween::Ease Ease = engine::tween::Ease::Linear;
  float Duration = 1.0f;
  float HoverDistance = 100.0f;
  float Delay = 0.0f;
  /// HoverDirection's names in content, by value.
  static constexpr std::array<const char*, 3> kDirectionNames = {"Vertical", "Horizontal", "Forward"};

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("HoverDirection", HoverDirection, kDirectionNames);
    v("Ease", Ease);
    v("Duration", Duration, 0.0f);
    v("HoverDistance", HoverDistance);
    v("Delay", Delay, 0.0f);
  }

  void Start() override;

 private:
  void VerticalMovement();
  void HorizontalMovement();
  void ForwardMovement();
};

}  // namespace Brindle

#pragma once
// Ease: the easing curves of the tween library, as pure functions of the
// normalised time t (0 at the start of a cycle, 1 at its end) giving the eased
// fraction of the way (0 = start value, 1 = end value; Back, Elastic and the
// flash curves leave [0, 1] in between). Every curve gives 0 at t = 0 and 1 at
// t = 1. Times outside [0, 1] are clamped; an Ease value outside the enumeration
// reads as Linear.
//
// Two shape parameters serve the curves that have them: Back uses `overshoot`;
// Elastic uses `overshoot` as amplitude (below 1 reads as 1) and `period`;
// the flash curves use `overshoot` as the number of times the value reaches the
// end (rounded, at least 1) and `period` as the damping of each swing back
// (0 = every swing falls back to the start, 1 = no swing at all; clamped).
#include <cstdint>
#include <string_view>

namespace engine::tween {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
};

/// Number of Ease values (Linear .. InOutFlash).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

/// The eased fraction of `ease` at `t`, with explicit shape parameters.
float Evaluate(Ease ease, float t, float overshoot, float period);

/// The name of an easing ("OutQuad"), or "Linear" for a value outside the enumeration.
std::string_view EaseName(Ease ease);

/// The easing called `name` (as EaseName gives it); false when no easing has that name.
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace engine::tween

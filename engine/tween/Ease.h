#pragma once
// Ease: the easing curves of the tween library, pure functions of the normalised
// time t (0 at the start of a cycle, 1 at its end) giving the fraction of the way
// (Back, Elastic and the flash curves leave [0, 1] in between). Every curve gives
// 0 at t = 0 and 1 at t = 1; times outside [0, 1] are clamped and an Ease outside
// the enumeration reads as Linear. Shape parameters: Back uses `overshoot`;
// Elastic uses `overshoot` as amplitude (at least 1) and `period`; the flash
// curves use `overshoot` as how often the value reaches the end (at least 1) and
// `period` as the damping of each swing back (0 = back to the start, 1 = none).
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

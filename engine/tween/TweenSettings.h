#pragma once
// Selectors and project-wide defaults of the tween library.
//
// LoopType says how one cycle of a looping tween follows the other; RotateMode
// how a rotation tween turns towards its Euler angles. Settings holds the
// defaults a tween takes when its call site names none: the engine's tween
// manager owns one Settings for the engine's lifetime (tween::GetSettings());
// changing it affects tweens created afterwards, never running ones.
// Out-of-range values are repaired where they are used (see each field).
#include <cstdint>

#include "engine/tween/Ease.h"

namespace engine::tween {

enum class LoopType : uint8_t {
  Restart,      // each cycle starts again from the start value
  Yoyo,         // every other cycle plays backwards, from the end to the start
  Incremental,  // each cycle continues from where the last ended, by the same change
};

enum class RotateMode : uint8_t {
  Fast,           // the shortest way to the target orientation, never more than half a turn
  FastBeyond360,  // the whole difference of the Euler angles, even past a full turn
  WorldAxisAdd,   // adds the angles as a turn about the world axes
  LocalAxisAdd,   // adds the angles as a turn about the object's own axes
};

struct Settings {
  Ease defaultEase = Ease::OutQuad;
  LoopType defaultLoopType = LoopType::Restart;
  /// Back easings: how far past the end the value swings (1.70158 gives a 10% overshoot).
  float backOvershoot = 1.70158f;
  /// Elastic easings: amplitude (values below 1 read as 1) and period of the wave in cycle fractions.
  float elasticAmplitude = 1.0f;
  float elasticPeriod = 0.3f;
  /// Flash easings: how many times the value reaches the end (at least 1), and how much
  /// shorter each swing back is than the one before (0 = back to the start each time, 1 = none).
  float flashCount = 3.0f;
  float flashDamping = 0.5f;
};

}  // namespace engine::tween

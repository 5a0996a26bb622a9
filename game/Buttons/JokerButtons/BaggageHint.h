#pragma once
// BaggageHint: the hint joker. Its action serves a waiting front customer at
// once: the kind comes from the last open row whose front place holds a
// customer, up to three items of that kind are taken from the belt (first
// items of the segments, in belt order) and then from the slots, new items of
// the kind are made below the main camera for whatever is missing, and the
// three go to the slot manager's merge, which serves the first front customer
// wanting that kind; a taken item still flying (into its slot, or back to the
// belt) leaves that flight first. With no front customer anywhere nothing is
// spent.
#include "game/Buttons/Base/JokerButtonBase.h"

namespace Brindle {

class BaggageHint : public JokerButtonBase {
 public:
  /// Where missing items appear, from the camera, along the world axes; the
  /// i-th new one is kNewItemStep further along Z.
  static constexpr float kNewItemDown = -8.0f;
  static constexpr float kNewItemAhead = 5.0f;
  static constexpr float kNewItemStep = 2.5f;

  void Start() override;

 private:
  void BaggageHintButton();
  /// The action; false when no open row has a front customer.
  bool Hint();
};

}  // namespace Brindle

#pragma once
// BaggageBackBand: the return-to-belt joker. Its action sends every item lying
// in the slots back onto its own free belt segment: the slots and the slot
// manager's list are emptied at once, and the items fly (staggered by 0.1 s,
// 0.5 s each) onto their segments (above the origin by half the item's height,
// so they rest on the belt), becoming pickable when they land.
// With no items in the slots it still spends a joker. When the belt has fewer
// free segments than there are items, nothing changes and nothing is spent
// (there is no place for them all).
#include "game/Buttons/Base/JokerButtonBase.h"

namespace Brindle {

class BaggageBackBand : public JokerButtonBase {
 public:
  static constexpr float kFlightTime = 0.5f;
  static constexpr float kStagger = 0.1f;

  void Start() override;

 private:
  void BaggageBack();
  /// The action; false when the belt cannot take every slotted item.
  bool SendBack();
};

}  // namespace Brindle

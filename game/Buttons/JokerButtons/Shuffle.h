#pragma once
// Shuffle: the shuffle joker. Its action deals the customers holding row places
// out again among those same places (one Fisher-Yates pass with the shared
// random generator): each jumps at once to its new place with a puff of the
// merge particle, faces the default direction, and the place takes its kind.
// States are left alone and no merge check is made. With fewer than two
// customers in the rows nothing is spent. One pass is applied even when it
// leaves the order as it was, as a dealt hand is not re-dealt.
#include "game/Buttons/Base/JokerButtonBase.h"

namespace Brindle {

class Shuffle : public JokerButtonBase {
 public:
  void Start() override;

 private:
  void BaggageShuffleButton();
  /// The action; false when fewer than two customers hold places.
  bool Deal();
};

}  // namespace Brindle

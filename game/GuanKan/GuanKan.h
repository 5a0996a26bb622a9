#pragma once
// GuanKan: the two rewards for watching a rewarded video advert, invoked by
// controls of the scene: guankan() grants 500 coins, jiesuo() opens the linked
// locked slot for the rest of the level. Each asks the advert service to load
// at once and, 1.5 s of game time later, to play with the action's callback;
// the reward is given only when the advert closes (never without an advert,
// and the service keeps only the latest callback). The coins go into the
// record (shown at the counters' next refresh, saved by the periodic save).
// A callback that arrives after the scene was left does nothing for the slot;
// a slot without a lock area is only unlocked.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/Slot/Slot.h"

namespace Brindle {
class GameData;
}

class GuanKan : public engine::Component {
 public:
  static constexpr float kAdvertDelay = 1.5f;
  static constexpr float kAdvertCoins = 500.0f;

  /// The locked slot jiesuo() opens (set by the scene).
  engine::Ref<Brindle::Slot> slot;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("slot", slot);
  }

  /// Watch an advert for coins.
  void guankan();
  /// Watch an advert to unlock `slot`.
  void jiesuo();

 private:
  engine::Routine PlayAdvert(bool unlock);
  static Brindle::GameData* data();
};

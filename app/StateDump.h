#pragma once
// StateDump: a JSON snapshot of the live level for --dump-state and for tests
// that compare runs: the record's level and coins, the slots (kind name or
// "None", lock), the slot manager's allBaggage, the customers still queued
// (stickmanList), every open row's places, and the belt's segment, occupied
// and ramp counts, and each joker record's count and price level ("jokers",
// by record name). Kinds are written by name. Read-only; a missing manager
// leaves its part out (or empty) rather than failing.
#include "engine/core/Json.h"

namespace brindle {

class StateDump {
 public:
  /// The game part of the snapshot, read from the live scene.
  static engine::Json Game();
};

}  // namespace brindle

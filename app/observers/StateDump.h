#pragma once
// StateDump: a JSON snapshot of the live level for --dump-state and for tests
// that compare runs: the record's level and coins, the slots (kind name or
// "None", lock), the slot manager's allBaggage, the customers still queued
// (stickmanList), every open row's places, and the belt's segment, occupied
// and ramp counts, and each joker record's count and price level ("jokers",
// by record name), and the play guide ("guide": mode, advice, prompt line,
// and what the hand points at with its screen pixel). Kinds are written by name.
// A slot, an item and a row place are written from their descriptions (the
// fields marked DumpAs, app/observers/DumpFields.h). Read-only; a missing
// manager leaves its part out (or empty) rather than failing.
//
// WriteFile writes the --dump-state file of a run: outcome, frames, seed,
// clocks, taps and serves, the game part, the record and the scene; headless
// and windowed runs write the same file.
#include <string>

#include "engine/core/Json.h"

namespace Brindle {
class GameView;
}

namespace brindle {

class GameApp;

class StateDump {
 public:
  /// The game part of the snapshot, read from the live scene.
  static engine::Json Game();
  /// The same from this frame's view.
  static engine::Json Game(const Brindle::GameView& view);
  /// The whole snapshot of `app` after `frames` frames, written atomically to
  /// `path`; false (and `error`) when it cannot be written.
  static bool WriteFile(GameApp& app, long long frames, const std::string& path, std::string* error);
};

}  // namespace brindle

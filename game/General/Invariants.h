#pragma once
// Invariants: the rules the live game scene must keep between any two frames,
// checked by tests every frame and by `brindle --check-invariants`.
// CheckInvariants reads the live scene (slots, items, rows, queues, belt: from a
// GameView, the frame's if given), the game record, the joker records and the
// save file; it changes nothing and
// returns one line per broken rule (empty when all hold). It never throws: a
// missing engine, scene or manager simply leaves its rules unchecked.
// InvariantMemory carries what the "only shrinks" rules remember between calls;
// keep one per run. It starts over by itself when a new scene begins.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Brindle {

class GameView;
class LevelManager;

/// What CheckInvariants remembers between two calls.
struct InvariantMemory {
  engine::Ref<const LevelManager> level;  // the queues below belong to this scene's manager
  bool seenQueues = false;
  size_t customers = 0;  // stickmanList
  size_t items = 0;      // baggageList
  size_t fillers = 0;    // otherBaggageList
  /// The save file parsed once in this run: a player's garbled file is only
  /// replaced by the first save, so it counts from then on.
  bool saveFileParsed = false;
};

struct InvariantSettings {
  /// Also read and parse the save file (a few microseconds per call).
  bool saveFile = true;
};

/// The broken rules, one readable line each ("slot 3 records a destroyed item").
std::vector<std::string> CheckInvariants(InvariantMemory& memory, const InvariantSettings& settings = {});
/// The same over a view built this frame.
std::vector<std::string> CheckInvariants(const GameView& view, InvariantMemory& memory,
                                         const InvariantSettings& settings = {});

}  // namespace Brindle

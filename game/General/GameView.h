#pragma once
// GameView: one read-only look at the live level — the slots and the items in
// them, the customers in the rows, the belt and the ramp, the level's queues —
// for the readers that judge the state rather than play it (the invariants,
// the state dump, the bot, the tests). Build() reads the managers once; the
// readers then read the view, not the managers' lists. A missing engine, scene
// or manager leaves its part empty.
//
// The pointers in a view are good until the next engine step: GameApp builds
// one per frame on demand (GameApp::View()) and clears it when the frame's
// state is gone; a reader without an app builds its own. Building again reuses
// the storage, so a warm view allocates nothing.
#include <cstddef>
#include <vector>

#include "game/Data/BaggageType.h"

namespace engine {
class GameObject;
}

namespace Brindle {

class AIManager;
class AIRowControl;
class AIRowSlot;
class Baggage;
class ConveyorBelt;
class LevelManager;
class Slot;
class SlotManager;

class GameView {
 public:
  /// Reads the live scene's managers now.
  void Build();
  /// Forgets everything read (keeps the storage).
  void Clear();

  // ---- slots (SlotManager)
  const SlotManager* slotManager = nullptr;
  std::vector<const Slot*> slots;          // allSlot in order; null: a destroyed slot
  std::vector<const Baggage*> slotItems;   // allBaggage in order; null: a destroyed item
  int freeSlots = 0;                       // live slots that are free
  bool repackPending = false;              // a merge's re-pack (SlotSort) is still to come

  // ---- customers (AIManager)
  struct Row {
    const AIRowControl* row = nullptr;  // null: the row's object or its control is gone
    bool open = false;                  // in allRow: unlocked
    size_t firstPlace = 0;              // its places: places[firstPlace, firstPlace + placeCount)
    size_t placeCount = 0;
  };
  struct Waiting {
    BaggageType kind = BaggageType::None;
    bool front = false;  // stands in its row's first place
  };
  const AIManager* ai = nullptr;
  std::vector<Row> rows;                 // allRowObj in order, locked rows included
  std::vector<Row> openRows;             // allRow in order (null entries left out)
  std::vector<const AIRowSlot*> places;  // the rows' places; null: a destroyed place
  std::vector<Waiting> waiting;          // customers waiting in open rows' places, row by row

  // ---- belt (ConveyorBelt)
  struct Segment {
    const engine::GameObject* object = nullptr;  // null: a destroyed segment
    size_t children = 0;
    const Baggage* riding = nullptr;  // the first child's item, if any
  };
  struct RampEntry {
    const engine::GameObject* object = nullptr;  // null: gone
    const Baggage* item = nullptr;
  };
  const ConveyorBelt* belt = nullptr;
  std::vector<Segment> segments;  // allConveyor in order
  std::vector<RampEntry> ramp;    // allRampBaggage in order

  // ---- the level's queues (LevelManager)
  const LevelManager* level = nullptr;
  std::vector<BaggageType> customerQueue;  // stickmanList
  size_t itemQueue = 0;                    // baggageList's length
  size_t fillerQueue = 0;                  // otherBaggageList's length
};

/// One frame's view: built on first use, dropped by Invalidate when the frame's
/// state is gone (GameApp: at a frame's start and after its engine step).
class FrameView {
 public:
  const GameView& Get() {
    if (!built_) {
      view_.Build();
      built_ = true;
    }
    return view_;
  }
  void Invalidate() {
    view_.Clear();
    built_ = false;
  }

 private:
  GameView view_;
  bool built_ = false;
};

}  // namespace Brindle

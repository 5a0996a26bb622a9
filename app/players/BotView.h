#pragma once
// BotView: what both halves of the bot (item taps and jokers) read off the
// scene, as a player sees it: the kind each waiting customer wants, and
// whether it stands at the front of its row; the free slots. Read-only; a
// missing manager reads as nobody waiting and no free slot.
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace brindle::botview {

/// Calls fn(kind, front) for every customer waiting in an open row's place, row by row.
template <class Fn>
void ForEachWaitingCustomer(Fn&& fn) {
  Brindle::AIManager* ai = Brindle::AIManager::Instance();
  if (!ai) return;
  for (const auto& row : ai->allRow) {
    if (!row) continue;
    bool front = true;
    for (const auto& place : row->AIRowSlots) {
      if (place && Brindle::IsItemKind(place->AIType)) fn(place->AIType, front);
      front = false;
    }
  }
}

inline int FreeSlots() {
  int free = 0;
  if (Brindle::SlotManager* slots = Brindle::SlotManager::Instance()) {
    for (const auto& slot : slots->allSlot) free += (slot && slot->IsFree()) ? 1 : 0;
  }
  return free;
}

}  // namespace brindle::botview

/*
 * Copies the managers' current state into flat lists that readers can walk without touching the
 * managers. Each manager is read on its own, so one that is absent leaves its defaults in place.
 * Rows do not hold their places directly: they store a start and a count into one shared list,
 * which has to be filled in step with them.
 */
#include "game/General/GameView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/LevelManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

GameView::Row RowOf(const AIRowControl* row, bool open, std::vector<const AIRowSlot*>& places) {
  GameView::Row r;
  r.row = row;
  r.open = open;
  // An index is stored because later rows make the shared list grow, which would invalidate a
  // pointer into it.
  r.firstPlace = places.size();
  if (row) {
    for (const auto& place : row->AIRowSlots) places.push_back(place.Get());
  }
  r.placeCount = places.size() - r.firstPlace;
  return r;
}

}  // namespace

void GameView::Clear() {
  slotManager = nullptr;
  slots.clear();
  slotItems.clear();
  freeSlots = 0;
  repackPending = false;
  ai = nullptr;
  rows.clear();
  openRows.clear();
  places.clear();
  waiting.clear();
  belt = nullptr;
  segments.clear();
  ramp.clear();
  level = nullptr;
  customerQueue.clear();
  itemQueue = 0;
  fillerQueue = 0;
}

void GameView::Build() {
  // Everything below appends or adds up, so a rebuild without this would double the lists and the
  // free count.
  Clear();
  if (SlotManager* manager = SlotManager::Instance()) {
    slotManager = manager;
    for (const auto& slot : manager->allSlot) {
      // Destroyed slots stay in as null, which keeps indexes equal to those of allSlot.
      slots.push_back(slot.Get());
      freeSlots += (slot && slot->IsFree()) ? 1 : 0;
    }
    for (const auto& item : manager->allBaggage) slotItems.push_back(item.Get());
    repackPending = manager->IsInvoking("SlotSort");
  }

  if (AIManager* manager = AIManager::Instance()) {
    ai = manager;
    for (const auto& rowObj : manager->allRowObj) {
      const AIRowControl* row = rowObj ? rowObj->GetComponent<AIRowControl>() : nullptr;
      bool open = false;
      // A row whose control is gone never counts as open, even if allRow holds an empty entry.
      for (const auto& o : manager->allRow) open = open || (row && o.Get() == row);
      rows.push_back(RowOf(row, open, places));
    }
    for (const auto& row : manager->allRow) {
      if (!row) continue;
      // Open rows get their places added a second time, so their ranges differ from those in rows
      // and both stay valid.
      const Row r = RowOf(row.Get(), true, places);
      openRows.push_back(r);
      for (size_t p = 0; p < r.placeCount; ++p) {
        const AIRowSlot* place = places[r.firstPlace + p];
        // The place's recorded kind decides this, not its customer link.
        if (place && IsItemKind(place->AIType)) waiting.push_back({place->AIType, p == 0});
      }
    }
  }

  if (ConveyorBelt* conveyor = ConveyorBelt::Instance()) {
    belt = conveyor;
    for (const auto& segment : conveyor->allConveyor) {
      Segment s;
      s.object = segment.Get();
      if (s.object) {
        const engine::Transform& t = s.object->GetTransform();
        s.children = t.ChildCount();
        // Only the first child is looked at; children tells a reader whether there are more.
        if (s.children > 0) s.riding = t.GetChild(0)->Owner().GetComponent<Baggage>();
      }
      segments.push_back(s);
    }
    for (const auto& object : conveyor->allRampBaggage) {
      RampEntry e;
      e.object = object.Get();
      if (e.object) e.item = e.object->GetComponent<Baggage>();
      ramp.push_back(e);
    }
  }

  if (LevelManager* manager = LevelManager::Instance()) {
    level = manager;
    // The customer order is copied, while the two item queues are kept as lengths only.
    customerQueue.assign(manager->stickmanList.begin(), manager->stickmanList.end());
    itemQueue = manager->baggageList.size();
    fillerQueue = manager->otherBaggageList.size();
  }
}

}  // namespace Brindle

/*
 * Judges a view of the level and returns one sentence for each broken rule, changing nothing in
 * the game. The slot, item, row and queue checks need an active scene; the record and save file
 * checks run without one. Most rules compare two records of the same fact, such as a slot's item
 * and that item's slot. InvariantMemory carries the last queue lengths and the save file's history
 * from one call to the next, so the caller has to pass the same one each time.
 */
#include "game/General/Invariants.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/LevelManager.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

using Problems = std::vector<std::string>;

std::string Kind(BaggageType kind) { return std::string(BaggageTypeName(kind)); }

bool InList(const std::vector<const Baggage*>& list, const Baggage* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool IsBeltSegment(const GameView& view, const engine::Transform* t) {
  // A null parent must be refused here, as an item at the top level of the scene has none.
  if (!t || !view.belt) return false;
  return std::any_of(view.segments.begin(), view.segments.end(),
                     [&](const GameView::Segment& s) { return s.object && &s.object->GetTransform() == t; });
}

void CheckSlots(const GameView& view, Problems& out) {
  if (!view.slotManager) return;
  const auto& slots = view.slots;
  const auto& items = view.slotItems;

  // Each item in the list is alive, listed once, and recorded by exactly one slot,
  // which is also the slot the item names. A merge's gaps change nothing here:
  // the merged items leave the list and their slots in the same call.
  for (size_t k = 0; k < items.size(); ++k) {
    const Baggage* item = items[k];
    const std::string name = "allBaggage[" + std::to_string(k) + "]";
    if (!item) {
      out.push_back(name + " is a destroyed item");
      continue;
    }
    // An item listed twice is reported at both of its positions, since each entry is counted
    // against the whole list.
    if (std::count(items.begin(), items.end(), item) > 1) {
      out.push_back(name + " (" + Kind(item->baggageType) + ") is listed more than once");
    }
    // Zero recorders means the slot lost its item, and two or more means that slots share it; both
    // fail the same test.
    const auto recorders =
        std::count_if(slots.begin(), slots.end(), [&](const Slot* s) { return s && s->Baggage.Get() == item; });
    if (recorders != 1) {
      out.push_back(name + " (" + Kind(item->baggageType) + ") is recorded by " + std::to_string(recorders) +
                    " slots instead of one");
    }
    // This is the opposite direction of the count above: one slot may record the item while the
    // item itself points to another slot.
    const Slot* own = item->CurrentSlot.Get();
    if (!own || own->Baggage.Get() != item) {
      out.push_back(name + " (" + Kind(item->baggageType) + ") names a slot that does not record it");
    }
    if (!item->isHaveSlot) out.push_back(name + " (" + Kind(item->baggageType) + ") is listed but was never sent");
  }

  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot* slot = slots[i];
    const std::string name = "slot " + std::to_string(i);
    if (!slot) {
      out.push_back(name + " is a destroyed slot");
      continue;
    }
    const Baggage* item = slot->Baggage.Get();
    if (!item) {
      // An empty link with a kind still set means that the item vanished without the slot being
      // cleared. An empty link with None is simply a free slot.
      if (slot->baggageType != BaggageType::None) {
        out.push_back(name + " records a destroyed item (kind " + Kind(slot->baggageType) + ")");
      }
      continue;
    }
    if (slot->baggageType != item->baggageType) {
      out.push_back(name + " says " + Kind(slot->baggageType) + " but records a " + Kind(item->baggageType));
    }
    if (slot->isLock) out.push_back(name + " is locked but records a " + Kind(item->baggageType));
    // Together with the loop over the items, this makes the list and the slots agree in both
    // directions.
    if (!InList(items, item)) {
      out.push_back(name + " records a " + Kind(item->baggageType) + " that is not in allBaggage");
    }
    if (item->CurrentSlot.Get() != slot) {
      out.push_back(name + " records a " + Kind(item->baggageType) + " whose CurrentSlot is another slot");
    }
  }

  // Packed from the left, except while a merge's re-pack is still to come.
  if (!view.repackPending) {
    // For kinds A, None, B the gap is seen at slot 1 and slot 2 is reported. Locked and destroyed
    // slots neither open a gap nor close one, and only the first offender is named because the
    // rest follow from the same gap.
    bool gap = false;
    for (size_t i = 0; i < slots.size(); ++i) {
      const Slot* slot = slots[i];
      if (!slot || slot->isLock) continue;
      if (slot->baggageType == BaggageType::None) {
        gap = true;
      } else if (gap) {
        out.push_back("slot " + std::to_string(i) + " holds an item behind a free slot with no re-pack pending");
        break;
      }
    }
  }
}

void CheckItems(const GameView& view, const engine::Scene& scene, Problems& out) {
  // The search covers the scene, not the slot list, because the items wanted here are those the
  // list has lost.
  for (const Baggage* item : scene.FindObjectsOfType<Baggage>(true)) {
    // Items about to be destroyed, never sent to the slots, or merging may rightly be missing from
    // the list.
    if (item->Owner().IsDestroyPending() || !item->isHaveSlot || item->IsMerging()) continue;
    if (view.slotManager && InList(view.slotItems, item)) continue;
    // Sent to the slots, not merging and not listed: only the return-to-belt
    // flight leaves an item so, already a child of the segment it lands on.
    const engine::Transform* parent = item->GetTransform().Parent();
    if (!IsBeltSegment(view, parent)) {
      out.push_back("a " + Kind(item->baggageType) +
                    " sent to the slots is neither in allBaggage, merging, nor flying back to the belt");
    }
  }

  if (view.belt) {
    for (size_t i = 0; i < view.segments.size(); ++i) {
      const GameView::Segment& segment = view.segments[i];
      // Having no children is normal, as the segment is then free; two or more means that items
      // share one segment.
      if (!segment.object) {
        out.push_back("belt segment " + std::to_string(i) + " is destroyed");
      } else if (segment.children > 1) {
        out.push_back("belt segment " + std::to_string(i) + " carries " + std::to_string(segment.children) +
                      " children");
      }
    }
  }
}

void CheckRows(const GameView& view, Problems& out) {
  if (!view.ai) return;
  // Counted across all rows, so a customer recorded in two different rows is found as well as one
  // recorded twice in the same row.
  std::map<const AIStateManager*, int> placesHeld;

  for (size_t r = 0; r < view.rows.size(); ++r) {
    const GameView::Row& row = view.rows[r];
    // The view gives such a row no places, so there is nothing to check.
    if (!row.row) continue;
    const bool open = row.open;
    bool freeSeen = false;
    for (size_t p = 0; p < row.placeCount; ++p) {
      const AIRowSlot* place = view.places[row.firstPlace + p];
      const std::string name = "row " + std::to_string(r) + " place " + std::to_string(p);
      if (!place) {
        out.push_back(name + " is destroyed");
        // A destroyed place does not count as free, so customers behind it are not reported for
        // that reason.
        continue;
      }
      const AIStateManager* customer = place->CurrentAI.Get();
      if (!customer) {
        // A place that still wants a kind although its customer link is empty was not cleared when
        // the customer went away.
        if (place->AIType != BaggageType::None) {
          out.push_back(name + " wants " + Kind(place->AIType) + " but has no (live) customer");
        }
        // Set even when the place was just reported, so a customer further back is reported too.
        freeSeen = true;
        continue;
      }
      ++placesHeld[customer];
      // The loop walks every row, including locked ones, because a locked row must be empty.
      if (!open) out.push_back(name + " holds a customer although the row is locked");
      if (place->AIType != customer->AIType) {
        out.push_back(name + " says " + Kind(place->AIType) + " but its customer wants " + Kind(customer->AIType));
      }
      if (customer->isHaveBaggage) out.push_back(name + " is held by a customer already served");
      // Places go front first and only front customers leave.
      if (freeSeen) out.push_back(name + " holds a customer behind a free place");
    }
  }
  // Duplicates can be judged only after the last row has been counted.
  for (const auto& [customer, held] : placesHeld) {
    if (held > 1) {
      out.push_back("a customer wanting " + Kind(customer->AIType) + " holds " + std::to_string(held) + " places");
    }
  }
}

void CheckQueues(const GameView& view, InvariantMemory& memory, Problems& out) {
  const LevelManager* level = view.level;
  if (!level) return;
  // Lengths from another level mean nothing here: a new level starting with 40 customers after one
  // that ended with 3 would look like growth. The memory therefore starts afresh, keeping only the
  // flag about the save file, which does not depend on the level.
  if (memory.level.Get() != level) {
    const bool saveFileParsed = memory.saveFileParsed;
    memory = InvariantMemory{};
    memory.level.Reset(level);
    memory.saveFileParsed = saveFileParsed;
  }
  const size_t customers = view.customerQueue.size();
  const size_t items = view.itemQueue;
  const size_t fillers = view.fillerQueue;
  // The queues are built before the scene's first frame; the filler queue is never empty then.
  if (!memory.seenQueues) {
    // Three empty queues before the first sighting are taken as not built yet. Storing those zeros
    // would make the real queues look as if they had grown.
    if (customers == 0 && items == 0 && fillers == 0) return;
    memory.seenQueues = true;
  } else {
    // Queues may only shrink during a level. The comparison is with the previous look, not the
    // first: after lengths of 12 and 9, a length of 10 is reported.
    if (customers > memory.customers) {
      out.push_back("stickmanList grew from " + std::to_string(memory.customers) + " to " + std::to_string(customers));
    }
    if (items > memory.items) {
      out.push_back("baggageList grew from " + std::to_string(memory.items) + " to " + std::to_string(items));
    }
    if (fillers > memory.fillers) {
      out.push_back("otherBaggageList grew from " + std::to_string(memory.fillers) + " to " + std::to_string(fillers));
    }
  }
  // Stored after a growth as well, so the same growth is reported once and not at every later
  // call.
  memory.customers = customers;
  memory.items = items;
  memory.fillers = fillers;
}

void CheckRecords(Problems& out) {
  if (const GameData* data = Assets::Data()) {
    // Tested before the sign because NaN compares false with zero and would pass the second test
    // unnoticed.
    if (!std::isfinite(data->totalMoney)) {
      out.push_back("totalMoney is not finite");
    } else if (data->totalMoney < 0.0f) {
      out.push_back("totalMoney is below zero (" + std::to_string(data->totalMoney) + ")");
    }
    if (data->levelCount < 1) out.push_back("levelCount is below 1 (" + std::to_string(data->levelCount) + ")");
  }
  for (std::string_view name : Assets::kJokerNames) {
    const JokerDataSO* joker = Assets::Joker(name);
    if (!joker) continue;
    if (joker->JokerCount() < 0) {
      out.push_back(std::string(name) + " count is negative (" + std::to_string(joker->JokerCount()) + ")");
    }
    const int level = joker->PriceLevel();
    // With three prices the valid levels are 0 to 2. An empty price list has no valid level, so
    // the test is skipped for it.
    if (!joker->PriceList.empty() && (level < 0 || level >= static_cast<int>(joker->PriceList.size()))) {
      out.push_back(std::string(name) + " price level " + std::to_string(level) + " is outside its price list");
    }
  }
}

void CheckSaveFile(InvariantMemory& memory, Problems& out) {
  if (!Assets::IsLoaded()) return;
  const std::filesystem::path path = SaveManager::FilePath();
  std::error_code ec;
  // A missing file is no problem, as nothing may have been saved yet. The error code form keeps a
  // file system error from being thrown out of the check.
  if (!std::filesystem::exists(path, ec)) return;
  std::string error;
  // The size argument is 1 << 20, which is 1048576.
  const auto text = engine::ReadOwnFile(path, 1u << 20, &error);
  std::string problem;
  if (!text) {
    problem = "the save file cannot be read: " + error;
  } else if (const auto json = engine::ParseJson(*text, &error, 16); !json) {
    problem = "the save file does not parse: " + error;
  } else if (!json->is_object() || !json->contains("levelCount") || !json->contains("totalMoney")) {
    problem = "the save file lacks levelCount or totalMoney";
  }
  // A bad file is reported only if an earlier call with this memory found it good. A file that was
  // already bad at the first look stays silent until it has been good once.
  if (problem.empty()) {
    memory.saveFileParsed = true;
  } else if (memory.saveFileParsed) {
    out.push_back(problem);
  }
}

}  // namespace

std::vector<std::string> CheckInvariants(InvariantMemory& memory, const InvariantSettings& settings) {
  // This view belongs to the call alone; a caller that already holds one for the frame can use the
  // other overload and avoid reading the managers again.
  GameView view;
  view.Build();
  return CheckInvariants(view, memory, settings);
}

std::vector<std::string> CheckInvariants(const GameView& view, InvariantMemory& memory,
                                         const InvariantSettings& settings) {
  Problems out;
  engine::Engine* eng = engine::Engine::TryGet();
  // Without a scene the view's checks are skipped altogether, so the queue memory stays as it was.
  if (eng && eng->HasActiveScene()) {
    const engine::Scene& scene = eng->ActiveScene();
    CheckSlots(view, out);
    CheckItems(view, scene, out);
    CheckRows(view, out);
    CheckQueues(view, memory, out);
  }
  // These records live outside the scene, so they are judged even when no level is running.
  CheckRecords(out);
  // Reading and parsing the file touches the disk at each call, so the caller chooses whether to
  // include it.
  if (settings.saveFile) CheckSaveFile(memory, out);
  return out;
}

}  // namespace Brindle

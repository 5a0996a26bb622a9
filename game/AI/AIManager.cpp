/*
 * Turns the scene's row objects into the list of open rows once, in Awake, and answers every later
 * question from that list. Searches over all places go through VisitPlaces, while the merge
 * questions look only at each row's front place through FrontPlace. Customers record themselves in
 * the places, so this code reads occupancy and leaves claiming to them.
 */
#include "game/AI/AIManager.h"

#include <algorithm>

#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Data/GameData.h"
#include "game/Factories/AIFactory.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/LevelManager.h"

namespace Brindle {
namespace {

/// Level 1 opens one row, levels 2 and 3 two, every later level three.
size_t LastOpenRow(int levelCount) {
  // The result is an index, not a count: level 3 gives 1, so rows 0 and 1 open. Zero and negative
  // levels count as level 1.
  if (levelCount <= 1) return 0;
  if (levelCount <= 3) return 1;
  return 2;
}

}  // namespace

void AIManager::Awake() { SetAllRowList(); }

void AIManager::SetAllRowList() {
  const GameManager* manager = GameManager::Instance();
  // Without a manager or its data, the rows open as for level 1.
  const int level = (manager && manager->data) ? manager->data->levelCount : 1;
  const size_t lastOpen = LastOpenRow(level);
  // Appends to allRow without clearing it, so a second run would list the open rows twice. An
  // empty entry still uses up its index: with lastOpen 1 and entry 0 empty, only row 1 opens.
  for (size_t i = 0; i < allRowObj.size(); ++i) {
    engine::GameObject* rowObj = allRowObj[i].Get();
    if (!rowObj) continue;
    AIRowControl* row = rowObj->GetComponent<AIRowControl>();
    engine::GameObject* cover = row ? row->lockArea.Get() : nullptr;
    if (i <= lastOpen && row) {
      allRow.emplace_back(row);
      if (cover) cover->SetActive(false);
    } else if (cover) {
      cover->SetActive(true);
    }
  }
}

// Walks across the rows before going deeper: rows A with three places and B with one give A0, B0,
// A1, A2. The longest row sets the depth, and null when nothing matched is an answer callers rely
// on.
template <class Fn>
AIRowSlot* AIManager::VisitPlaces(Fn fn) {
  size_t depth = 0;
  for (const auto& row : allRow) {
    if (const AIRowControl* r = row.Get()) depth = std::max(depth, r->AIRowSlots.size());
  }
  for (size_t place = 0; place < depth; ++place) {
    for (const auto& row : allRow) {
      const AIRowControl* r = row.Get();
      if (!r || place >= r->AIRowSlots.size()) continue;
      AIRowSlot* slot = r->AIRowSlots[place].Get();
      if (slot && fn(*slot)) return slot;
    }
  }
  return nullptr;
}

AIRowSlot* AIManager::FrontPlace(size_t row) const {
  const AIRowControl* r = row < allRow.size() ? allRow[row].Get() : nullptr;
  if (!r || r->AIRowSlots.empty()) return nullptr;
  return r->AIRowSlots.front().Get();
}

void AIManager::UpdateRow() {
  // Copy: closing a row up switches customer states, which must not touch
  // the list being walked.
  const std::vector<engine::Ref<AIRowControl>> rows = allRow;
  for (const auto& row : rows) {
    if (AIRowControl* r = row.Get()) r->UpdateRow();
  }
}

AIRowSlot* AIManager::AvailableSlot() {
  return VisitPlaces([](const AIRowSlot& slot) { return slot.IsFree(); });
}

AIStateManager* AIManager::AvailableAI(BaggageType baggageType) {
  if (baggageType == BaggageType::None) return nullptr;
  for (size_t i = 0; i < allRow.size(); ++i) {
    // When two fronts want the same kind, the lower row is served.
    if (const AIRowSlot* front = FrontPlace(i); front && front->AIType == baggageType) return front->CurrentAI.Get();
  }
  return nullptr;
}

bool AIManager::CanMerge(BaggageType baggageType) {
  // None marks a free front place and never names an item.
  if (baggageType == BaggageType::None) return false;
  for (size_t i = 0; i < allRow.size(); ++i) {
    if (const AIRowSlot* front = FrontPlace(i); front && front->AIType == baggageType) return true;
  }
  return false;
}

std::vector<BaggageType> AIManager::FrontAITypes() {
  std::vector<BaggageType> kinds;
  kinds.reserve(allRow.size());
  for (size_t i = 0; i < allRow.size(); ++i) {
    const AIRowSlot* front = FrontPlace(i);
    // A missing front still adds None, so index i in the result stays row i of allRow.
    kinds.push_back(front ? front->AIType : BaggageType::None);
  }
  return kinds;
}

void AIManager::SpawnAI() {
  LevelManager* level = LevelManager::Instance();
  if (!level || level->stickmanList.empty() || !AvailableSlot()) return;
  const BaggageType kind = level->stickmanList.front();
  // The customer claims its place itself when it starts.
  engine::GameObject* product = nullptr;
  AIFactory::SpawnAI(kind, GetTransform().Position(), engine::QuatIdentity(), product);
  // The kind was copied out above, so the queue's front can go once the customer is requested.
  level->stickmanList.erase(level->stickmanList.begin());
}

bool AIManager::IsAllSlotNull() {
  // The search stops at the first taken place; finding none means all are free, which also holds
  // with no open rows.
  return VisitPlaces([](const AIRowSlot& slot) { return !slot.IsFree(); }) == nullptr;
}

}  // namespace Brindle

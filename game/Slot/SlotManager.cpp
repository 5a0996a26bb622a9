#include "game/Slot/SlotManager.h"

#include <algorithm>
#include <utility>

#include "game/AI/AIManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Manager/EventManager.h"
#include "game/Slot/Slot.h"

namespace Brindle {
namespace {

constexpr float kMergeCheckDelay = 0.2f;
constexpr float kRepackDelay = 0.3f;
constexpr int kMergeSize = 3;

bool IsWanted(BaggageType kind) {
  AIManager* ai = AIManager::Instance();
  if (!ai) return false;
  const std::vector<BaggageType> front = ai->FrontAITypes();
  return std::find(front.begin(), front.end(), kind) != front.end();
}

}  // namespace

void SlotManager::OnEnable() {
  EventManager::AddHandler(GameEvent::OnSetSlotBaggage, EventManager::Bind(this, &SlotManager::OnSetSlotBaggage));
}

void SlotManager::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnSetSlotBaggage, EventManager::Bind(this, &SlotManager::OnSetSlotBaggage));
}

Slot* SlotManager::SlotAt(size_t index) const { return index < allSlot.size() ? allSlot[index].Get() : nullptr; }

int SlotManager::FirstFreeFrom(size_t from) const {
  for (size_t i = from; i < allSlot.size(); ++i) {
    if (const Slot* slot = allSlot[i].Get(); slot && slot->IsFree()) return static_cast<int>(i);
  }
  return -1;
}

bool SlotManager::CanAddBaggage() const { return FirstFreeFrom(0) >= 0; }

void SlotManager::OnSetSlotBaggage(engine::Object& payload) {
  auto* baggage = dynamic_cast<Baggage*>(&payload);
  if (!baggage || !CanAddBaggage()) return;
  allBaggage.emplace_back(baggage);
  // Every placement gets its own check; runs are not merged.
  Invoke("MergeControl", kMergeCheckDelay, [this] { MergeControl(); });
  Place(*baggage);
}

bool SlotManager::Place(Baggage& baggage) {
  const size_t count = allSlot.size();
  for (size_t i = 0; i < count; ++i) {
    Slot* slot = SlotAt(i);
    if (!slot) continue;
    if (slot->IsFree()) {
      baggage.SetSlot(*slot);
      return true;
    }
    const Slot* next = SlotAt(i + 1);
    if (slot->baggageType != baggage.baggageType || (next && next->baggageType == baggage.baggageType)) continue;

    // Insert right after the end of this run. Only the items between the
    // insertion point and the first free slot behind it move one slot right.
    // While the row is packed that is exactly "everything behind moves"; in
    // the 0.3 s before a re-pack, when a merge has left gaps and the last
    // slot may be taken, it keeps every item recorded in exactly one slot.
    const int freeIndex = FirstFreeFrom(i + 1);
    if (freeIndex < 0) break;  // nothing free behind the run: take any free slot
    for (size_t j = static_cast<size_t>(freeIndex); j > i + 1; --j) {
      Slot* from = SlotAt(j - 1);
      Slot* to = SlotAt(j);
      if (!from || !to) continue;
      if (Baggage* moved = from->Baggage.Get()) moved->SetSlot(*to);
    }
    Slot* target = SlotAt(i + 1);
    if (!target) break;
    baggage.SetSlot(*target);
    return true;
  }
  const int freeIndex = FirstFreeFrom(0);
  if (freeIndex < 0) return false;
  baggage.SetSlot(*SlotAt(static_cast<size_t>(freeIndex)));
  return true;
}

void SlotManager::MergeControl() {
  // Kinds with three or more items, in order of their first arrival.
  std::vector<std::pair<BaggageType, int>> counts;
  for (const auto& ref : allBaggage) {
    const Baggage* item = ref.Get();
    if (!item) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == item->baggageType; });
    if (it == counts.end()) {
      counts.emplace_back(item->baggageType, 1);
    } else {
      ++it->second;
    }
  }
  std::vector<BaggageType> candidates;
  for (const auto& [kind, n] : counts) {
    if (n >= kMergeSize) candidates.push_back(kind);
  }

  if (!candidates.empty()) {
    // The latest kind to complete a three goes first; otherwise the earliest
    // wanted one. The front kinds are asked afresh for every test.
    BaggageType target = candidates.back();
    while (!IsWanted(target) && candidates.size() > 1) {
      candidates.erase(std::find(candidates.begin(), candidates.end(), target));
      target = candidates.front();
    }
    AIManager* ai = AIManager::Instance();
    if (ai && ai->CanMerge(target)) {
      std::vector<Baggage*> mergeObj;
      for (const auto& ref : allBaggage) {
        Baggage* item = ref.Get();
        if (item && item->baggageType == target) mergeObj.push_back(item);
        if (mergeObj.size() == kMergeSize) break;
      }
      Merge(mergeObj);
      return;
    }
  }

  if (!CanAddBaggage()) EventManager::Broadcast(GameEvent::OnLose);
}

void SlotManager::Merge(const std::vector<Baggage*>& mergeObj) {
  if (mergeObj.size() != kMergeSize) return;
  if (std::any_of(mergeObj.begin(), mergeObj.end(), [](const Baggage* b) { return b == nullptr; })) return;

  // Hold them weakly: the kept item's merge serves a customer, whose handlers
  // run before the other two items are told.
  std::vector<engine::Ref<Baggage>> items(mergeObj.begin(), mergeObj.end());
  const engine::Vec3 pos = mergeObj[1]->GetTransform().Position();
  for (const auto& item : items) {
    std::erase_if(allBaggage, [&](const engine::Ref<Baggage>& b) { return b == item; });
  }
  for (size_t k = 0; k < items.size(); ++k) {
    if (Baggage* item = items[k].Get()) item->Merge(pos, k != 1);
  }
  Invoke("SlotSort", kRepackDelay, [this] { SlotSort(); });
}

void SlotManager::SlotSort() {
  // Drop destroyed entries first: a merge destroys two items between the
  // merge and this re-pack. A slot still naming a dead item is freed too.
  std::erase_if(allBaggage, [](const engine::Ref<Baggage>& b) { return !b; });
  for (const auto& ref : allSlot) {
    if (Slot* slot = ref.Get(); slot && slot->baggageType != BaggageType::None && !slot->Baggage) slot->ClearSlot();
  }

  size_t first = 0;
  for (size_t i = 0; i < allSlot.size(); ++i) {
    if (const Slot* slot = allSlot[i].Get(); slot && !slot->isLock) {
      first = i;
      break;
    }
  }
  // Copy: re-placing never changes the list, but stay safe if a handler does.
  const std::vector<engine::Ref<Baggage>> order = allBaggage;
  for (size_t k = 0; k < order.size(); ++k) {
    Slot* slot = SlotAt(first + k);
    Baggage* item = order[k].Get();
    if (slot && item) item->SetSlot(*slot);
  }
}

}  // namespace Brindle

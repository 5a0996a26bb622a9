#pragma once
// SlotManager: the row of holding slots. Places items sent from the belt next to
// their kind (OnSetSlotBaggage, inside the item's send-off), checks for a merge
// 0.2 s of game time after each placement, merges three items of a kind that a
// front customer wants, re-packs the row 0.3 s after a merge (arrival order),
// and broadcasts OnLose when the slots are full and nothing can merge.
// A payload that is not a Baggage, or a placement with no free slot (the tap
// selection never sends one then), is ignored. Merge ignores a list that is not
// three live items.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class Slot;
class Baggage;

class SlotManager : public InstanceManager<SlotManager> {
 public:
  /// Every slot of the row, in row order (set by the scene).
  std::vector<engine::Ref<Slot>> allSlot;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("allSlot", allSlot);
  }
  /// Items sent to the slots and not yet merged, in order of arrival.
  std::vector<engine::Ref<Baggage>> allBaggage;

  void OnEnable() override;
  void OnDisable() override;

  /// True if at least one slot is free (unlocked and empty).
  bool CanAddBaggage() const;
  /// The merge check (scheduled after each placement; a customer arriving at
  /// its place calls it too).
  void MergeControl();
  /// Merges exactly three items: the first and third vanish, the second goes
  /// to the customer; the re-pack follows 0.3 s later.
  void Merge(const std::vector<Baggage*>& mergeObj);

 private:
  void OnSetSlotBaggage(engine::Object& baggage);
  void SlotSort();
  /// Puts a newly sent item next to its kind (shifting the items behind it) or
  /// in the first free slot; false when no slot is free.
  bool Place(Baggage& baggage);
  /// Index of the first free slot at or after `from`, or -1.
  int FirstFreeFrom(size_t from) const;
  Slot* SlotAt(size_t index) const;
};

}  // namespace Brindle

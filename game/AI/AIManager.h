#pragma once
// AIManager: the customer rows open in this level (one in level 1, two in
// levels 2-3, three from level 4), customer creation from the level's queue
// while a place is free, and the questions the merge logic asks (front kinds,
// who gets a merged item). Its position is where new customers appear.
// Place order: the front places of the open rows in row order, then the second
// places, and so on (a row shorter than the others is simply passed over once
// its places run out). A scene with fewer rows than the level opens opens all
// of them; a row object without an AIRowControl is skipped.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class AIRowControl;
class AIRowSlot;
class AIStateManager;

class AIManager : public InstanceManager<AIManager> {
 public:
  std::vector<engine::Ref<AIRowControl>> allRow;
  std::vector<engine::Ref<engine::GameObject>> allRowObj;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("allRowObj", allRowObj);
  }

  /// Opens the rows for the current level (needs the loaded game record).
  void Awake() override;

  void UpdateRow();
  AIRowSlot* AvailableSlot();
  AIStateManager* AvailableAI(BaggageType baggageType);
  bool CanMerge(BaggageType baggageType);
  std::vector<BaggageType> FrontAITypes();
  void SpawnAI();
  bool IsAllSlotNull();

 private:
  void SetAllRowList();
  AIRowSlot* FrontPlace(size_t row) const;
  /// Visits the places of the open rows in place order; stops when `fn` returns true.
  template <class Fn>
  AIRowSlot* VisitPlaces(Fn fn);
};

}  // namespace Brindle

#pragma once
// AIRowControl: one row of places, front place first. Only the customer at the
// front place can be served; UpdateRow closes the row up after a service.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class AIRowSlot;

class AIRowControl : public engine::Component {
 public:
  std::vector<engine::Ref<AIRowSlot>> AIRowSlots;
  /// Cover shown over the row while it is locked in this level.
  engine::Ref<engine::GameObject> lockArea;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("AIRowSlots", AIRowSlots);
    v("lockArea", lockArea);
  }

  /// If the front place is free: customers move up, keeping their order.
  void UpdateRow();
  bool CanBaggageMerge(BaggageType baggageType) const;
};

}  // namespace Brindle

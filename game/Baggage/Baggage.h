#pragma once
// Baggage: one food item. Carries the item's state and does all its own
// movement: the glide onto the centre of its belt segment, the step from ramp
// to belt (in the physics step, while it overlaps a free segment's trigger), the
// pick, cancel and send-off reactions, the flight to a slot and the merge flight.
//
// States: on the ramp (follower bound, no parent) → on the belt (child of a
// segment, isMoveBand) → picked (isSelect) → back to the belt, or in the slots
// (isHaveSlot) → merging (two vanish, the kept one rides away with its customer).
// Pick, send and cancel do nothing once the item is in the slots or merging.
#include "engine/core/Component.h"
#include "engine/core/Describe.h"
#include "engine/core/Math.h"
#include "game/Data/BaggageType.h"
#include "game/Interfaces/ISelectable.h"

namespace engine {
class Rigidbody;
class Collider;
namespace spline {
class SplineFollower;
}
}  // namespace engine

namespace Brindle {

class Slot;
class AIStateManager;

class Baggage : public engine::Component, public ISelectable {
 public:
  engine::Ref<Slot> CurrentSlot;
  BaggageType baggageType = BaggageType::None;
  bool isSelect = false;
  bool isHaveSlot = false;

  /// The fields content sets, copies remap and the state dump writes
  /// (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("baggageType", baggageType, engine::DumpAs{"kind"});
  }

  void Update() override;  // the belt glide
  void OnTriggerStay(engine::Collider& other) override;  // the belt joining

  void ISelect() override;
  void ISelected() override;
  void INotSelected() override;

  /// Places the item in `slot` (or moves it there): log "选中", click sound,
  /// flight to the slot's point, record it in the slot.
  void SetSlot(Slot& slot);
  /// One of the three items of a merge; all three fly to `Pos`. The kept item
  /// (isMergeBaggage false) goes to the front customer that wants its kind.
  void Merge(engine::Vec3 Pos, bool isMergeBaggage);

  bool IsMoveBand() const { return isMoveBand; }
  /// True from Merge on: the item flies to its merge point (and then vanishes or rides away).
  bool IsMerging() const { return isMerging; }
  engine::Vec3 UnSelectedPos() const { return unSelectedPos; }

  engine::spline::SplineFollower* Follower() const;
  engine::Rigidbody* Body() const;
  engine::Collider* Col() const;

 private:
  void FollowConveyor();
  static void PlaySound(const char* objectName);

  bool isMoveBand = false;
  /// Set by Merge: a merging item belongs to no segment, even when it flies
  /// over the free segment it has just left.
  bool isMerging = false;
  engine::Vec3 unSelectedPos{0.0f};
  /// The customer that receives the kept item of a merge.
  engine::Ref<AIStateManager> targetAI;
};

}  // namespace Brindle

// The return-to-belt joker in the authored scene.
#include <cmath>
#include <set>

#include "ScreenFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/SO/BaggageSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle::testing {
namespace {

class BaggageBackBandTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    StartLevelAfterWarmUp();
    CountJokerEvents();
  }
  /// Sends new items of `kind` (not wanted in level 1, so they stay) to the slots.
  std::vector<engine::Ref<Baggage>> SendToSlots(int n, BaggageType kind = BaggageType::Donut) {
    std::vector<engine::Ref<Baggage>> items;
    const engine::GameObject* templ = Assets::Baggage()->Template(kind).Get();
    for (int i = 0; i < n; ++i) {
      engine::GameObject& o = Scene().Instantiate(*templ, {0.0f, 1.0f, 3.0f}, engine::QuatIdentity());
      Baggage* item = o.GetComponent<Baggage>();
      item->ISelected();
      items.emplace_back(item);
    }
    return items;
  }
  /// Landed: centred on its segment, resting on the belt (its centre half its height above the origin).
  static bool Landed(const Baggage& item) {
    const engine::Vec3 p = item.GetTransform().LocalPosition();
    return std::fabs(p.x) < 1e-3f && std::fabs(p.z) < 1e-3f && std::fabs(p.y - kRestHeight) < 0.02f;
  }
  // Items are 0.8 cubes, shrunk to 0.9 in the slots.
  static constexpr float kRestHeight = 0.4f * 0.9f;
  JokerDataSO& Back() { return Joker("BackJokerDataSO"); }
};

TEST_F(BaggageBackBandTest, WithEmptySlotsAJokerIsSpentAndNothingElseChanges) {
  ASSERT_TRUE(SlotManager::Instance()->allBaggage.empty());
  const auto& segments = ConveyorBelt::Instance()->allConveyor;
  std::vector<const engine::Transform*> riders;
  for (const auto& seg : segments) {
    riders.push_back(seg->GetTransform().ChildCount() ? seg->GetTransform().GetChild(0) : nullptr);
  }
  const int before = Back().JokerCount();
  ASSERT_TRUE(Press("BackJoker"));
  EXPECT_EQ(Back().JokerCount(), before - 1);
  EXPECT_EQ(jokerEvents, 1);
  // The belt carries what it carried; nothing was moved onto it.
  for (size_t i = 0; i < segments.size(); ++i) {
    const engine::Transform& seg = segments[i]->GetTransform();
    EXPECT_EQ(seg.ChildCount() ? seg.GetChild(0) : nullptr, riders[i]) << "segment " << i;
  }
}

TEST_F(BaggageBackBandTest, SlottedItemsFlyStaggeredToDistinctFreeSegmentsAndLandPickable) {
  auto items = SendToSlots(3);
  StepSeconds(0.4);  // their flights to the slots are over; no merge for unwanted kinds
  SlotManager* slots = SlotManager::Instance();
  ASSERT_EQ(slots->allBaggage.size(), 3u);
  std::set<const engine::Transform*> occupied;
  for (const auto& seg : ConveyorBelt::Instance()->allConveyor) {
    if (seg->GetTransform().ChildCount() != 0) occupied.insert(&seg->GetTransform());
  }

  ASSERT_TRUE(Press("BackJoker"));
  EXPECT_EQ(Back().JokerCount(), 1);
  EXPECT_EQ(jokerEvents, 1);
  // Free at once, while the items are still flying.
  EXPECT_TRUE(slots->allBaggage.empty());
  for (const auto& s : slots->allSlot) {
    EXPECT_EQ(s->baggageType, BaggageType::None);
    EXPECT_FALSE(s->Baggage);
  }
  std::set<const engine::Transform*> parents;
  for (const auto& item : items) {
    const engine::Transform* parent = item->GetTransform().Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->Owner().CompareTag("Conveyor"));
    EXPECT_EQ(parent->ChildCount(), 1u) << "a segment that carried an item is never chosen";
    EXPECT_EQ(occupied.count(parent), 0u);
    parents.insert(parent);
    EXPECT_FALSE(item->CurrentSlot);
    EXPECT_TRUE(item->isHaveSlot) << "not pickable during the flight";
  }
  EXPECT_EQ(parents.size(), 3u) << "no two items share a segment";

  // Item i flies from i × 0.1 s to i × 0.1 + 0.5 s.
  StepSeconds(0.55);
  EXPECT_TRUE(Landed(*items[0]));
  EXPECT_FALSE(Landed(*items[1]));
  StepSeconds(0.1);
  EXPECT_TRUE(Landed(*items[1]));
  EXPECT_FALSE(Landed(*items[2]));
  EXPECT_TRUE(items[2]->isHaveSlot);
  StepSeconds(0.1);
  for (const auto& item : items) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(Landed(*item));
    // The orientation of the angles (90, 0, 90), however the angles read back.
    const float dot = glm::dot(item->GetTransform().LocalRotation(), engine::EulerToQuat({90.0f, 0.0f, 90.0f}));
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
    EXPECT_FALSE(item->isSelect);
    EXPECT_FALSE(item->isHaveSlot);
    ASSERT_NE(item->Col(), nullptr);
    EXPECT_TRUE(item->Col()->Enabled());
    EXPECT_FALSE(item->Col()->isTrigger);
    ASSERT_NE(item->Body(), nullptr);
    EXPECT_FALSE(item->Body()->isKinematic);
  }
  // They ride on with the belt and do not sink through it.
  StepSeconds(3.0);
  for (const auto& item : items) {
    EXPECT_TRUE(item->GetTransform().Parent());
    EXPECT_NEAR(item->GetTransform().Position().y, kRestHeight, 0.05f);
  }
}

// With fewer free segments than slotted items there is nowhere to put them all:
// the press changes nothing and costs nothing (and never hangs).
TEST_F(BaggageBackBandTest, TooFewFreeSegmentsChangeNothingAndSpendNothing) {
  auto items = SendToSlots(2);
  StepSeconds(0.4);
  int freeLeft = 1;
  for (const auto& seg : ConveyorBelt::Instance()->allConveyor) {
    if (seg->GetTransform().ChildCount() != 0) continue;
    if (freeLeft-- > 0) continue;
    Scene().CreateObject("Cargo", &seg->GetTransform());
  }
  ASSERT_TRUE(Press("BackJoker"));
  EXPECT_EQ(Back().JokerCount(), 2);
  EXPECT_EQ(jokerEvents, 0);
  EXPECT_EQ(SlotManager::Instance()->allBaggage.size(), 2u);
  for (const auto& item : items) {
    EXPECT_TRUE(item->CurrentSlot);
    EXPECT_EQ(item->GetTransform().Parent(), nullptr);
  }
}

}  // namespace
}  // namespace Brindle::testing

// The hint joker on a small level with seated customers.
#include "JokerPlayFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/Buttons/JokerButtons/BaggageBackBand.h"
#include "game/Buttons/JokerButtons/BaggageHint.h"
#include "game/General/ConveyorBelt.h"

namespace Brindle::testing {
namespace {

class BaggageHintTest : public JokerPlayFixture {
 protected:
  void SetUp() override {
    JokerPlayFixture::SetUp();
    LevelPlayDesc desc;
    desc.level = 4;  // three open rows
    BuildWithCamera(desc);
    hint = AddJoker<BaggageHint>("HintJokerDataSO");
    CountJokerEvents();
  }
  void Press() { ASSERT_TRUE(hint->Button()->Click()); }
  /// Items of `kind` alive in the scene that were not sent to the slots.
  std::vector<Baggage*> ItemsOf(BaggageType kind) {
    std::vector<Baggage*> out;
    for (Baggage* b : Scene().FindObjectsOfType<Baggage>()) {
      if (b->baggageType == kind && !b->IsDestroyPending()) out.push_back(b);
    }
    return out;
  }
  int Count() { return Assets::Joker("HintJokerDataSO")->JokerCount(); }

  engine::Ref<BaggageHint> hint;
};

TEST_F(BaggageHintTest, NoFrontCustomerAnywhereSpendsNothing) {
  SeatCustomer(kB, Place(0, 1));  // a customer behind a free front place is not at the front
  Frames(2);
  Press();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(jokerEvents, 0);
  EXPECT_TRUE(ItemsOf(kB).empty());
}

TEST_F(BaggageHintTest, TheLastWantedRowsKindGoesToTheFirstSuchRowsCustomer) {
  AIStateManager& burger = SeatCustomer(kB, Place(0, 0));
  AIStateManager& cakeFirst = SeatCustomer(kC, Place(1, 0));
  AIStateManager& cakeLast = SeatCustomer(kC, Place(2, 0));
  Frames(2);
  Press();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(jokerEvents, 1);
  // Served inside the press: the row closed up before OnJoker.
  EXPECT_TRUE(cakeFirst.isHaveBaggage);
  EXPECT_FALSE(cakeLast.isHaveBaggage);
  EXPECT_FALSE(burger.isHaveBaggage);
  EXPECT_EQ(Place(1, 0).AIType, BaggageType::None);
  EXPECT_EQ(Place(2, 0).AIType, kC);
}

TEST_F(BaggageHintTest, MissingItemsAreMadeBelowTheCameraAndMeetAtTheSecond) {
  SeatCustomer(kC, Place(0, 0));
  Frames(2);
  Press();
  std::vector<Baggage*> made = ItemsOf(kC);
  ASSERT_EQ(made.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const engine::Vec3 expected = kCameraAt + engine::Vec3(0.0f, -8.0f, 5.0f + 2.5f * static_cast<float>(i));
    EXPECT_NEAR(engine::Distance(made[i]->GetTransform().Position(), expected), 0.0f, 1e-4f);
  }
  const engine::Vec3 meet = kCameraAt + engine::Vec3(0.0f, -8.0f, 7.5f);
  std::vector<engine::Ref<Baggage>> ends = {made[0], made[2]};
  StepSeconds(0.15);  // most of the 0.2 s merge flight
  for (const auto& b : ends) {
    ASSERT_TRUE(b);
    EXPECT_LT(engine::Distance(b->GetTransform().Position(), meet), 1.0f);
  }
  StepSeconds(0.1);
  EXPECT_EQ(ItemsOf(kC).size(), 1u) << "two of the three vanish";
  EXPECT_TRUE(Place(0, 0).IsFree());
}

TEST_F(BaggageHintTest, TwoSlotItemsAndOneNewMeetAtTheSecondSlotItem) {
  SeatCustomer(kD, Place(0, 0));
  SeatCustomer(kC, Place(1, 0));
  Frames(2);
  auto sent = Send({kC, kC});  // Cake wanted: but only two, no merge
  StepSeconds(0.3);
  ASSERT_EQ(slots->allBaggage.size(), 2u);
  const engine::Vec3 meet = sent[1]->GetTransform().Position();
  Press();
  EXPECT_TRUE(slots->allBaggage.empty());
  std::vector<Baggage*> cakes = ItemsOf(kC);
  ASSERT_EQ(cakes.size(), 3u);
  Baggage* made = nullptr;
  for (Baggage* b : cakes) {
    if (b != sent[0].Get() && b != sent[1].Get()) made = b;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(engine::Distance(made->GetTransform().Position(), kCameraAt + engine::Vec3(0.0f, -8.0f, 5.0f)), 0.0f,
              1e-4f);
  StepSeconds(0.15);
  // Mid-flight everything converges on the second slot item's place.
  for (Baggage* b : {sent[0].Get(), made}) {
    ASSERT_NE(b, nullptr);
    EXPECT_LT(engine::Distance(b->GetTransform().Position(), meet),
              engine::Distance(kCameraAt + engine::Vec3(0.0f, -8.0f, 5.0f), meet));
  }
  EXPECT_TRUE(Place(1, 0).IsFree());
  EXPECT_EQ(Place(0, 0).AIType, kD);
}

TEST_F(BaggageHintTest, TakesBeltItemsFirstThenSlotItemsAndLeavesTheRest) {
  // A tiny belt: four segments, two carrying Cake items.
  auto& belt = Scene().CreateObject("ConveyorBelt").AddComponent<ConveyorBelt>();
  std::vector<engine::Ref<Baggage>> onBelt;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& seg = Scene().CreateObject("Segment");
    seg.SetTag("Conveyor");
    seg.GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
    belt.allConveyor.emplace_back(seg);
    if (i == 1 || i == 3) {
      Baggage& item = MakeItem(kC);
      item.GetTransform().SetParent(&seg.GetTransform(), false);
      item.GetTransform().SetLocalPosition(engine::Vec3(0.0f));
      onBelt.emplace_back(item);
    }
  }
  SeatCustomer(kC, Place(0, 0));
  Frames(2);
  auto sent = Send({kC, kC});
  // Two in the slots wait for a third; the hint takes both belt items and the first slot item.
  EXPECT_EQ(slots->allBaggage.size(), 2u);
  Press();
  ASSERT_EQ(slots->allBaggage.size(), 1u);
  EXPECT_EQ(slots->allBaggage[0].Get(), sent[1].Get());
  EXPECT_TRUE(sent[1]->CurrentSlot);
  EXPECT_FALSE(sent[0]->CurrentSlot);
  for (const auto& item : onBelt) EXPECT_EQ(item->GetTransform().Parent(), nullptr) << "left its segment";
  EXPECT_EQ(ItemsOf(kC).size(), 4u) << "nothing new was made";
}

// Items still flying back to the belt from the return joker are taken off that
// flight by the hint: the served item stays on its customer instead of landing
// as a loose, tappable item that drops away from the carry point.
TEST_F(BaggageHintTest, ItemsFlyingBackToTheBeltLeaveThatFlightWhenTaken) {
  auto& belt = Scene().CreateObject("ConveyorBelt").AddComponent<ConveyorBelt>();
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& seg = Scene().CreateObject("Segment");
    seg.SetTag("Conveyor");
    seg.GetTransform().SetPosition({20.0f + static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
    belt.allConveyor.emplace_back(seg);
  }
  BaggageBackBand& back = AddJoker<BaggageBackBand>("BackJokerDataSO");
  AIStateManager& customer = SeatCustomer(kC, Place(0, 0));
  Frames(2);
  auto sent = Send({kC, kC});
  for (const auto& item : sent) item->Owner().AddComponent<engine::Rigidbody>();
  StepSeconds(0.3);
  ASSERT_TRUE(back.Button()->Click());
  ASSERT_NE(sent[1]->GetTransform().Parent(), nullptr) << "flying back to its segment";
  Press();
  ASSERT_TRUE(customer.isHaveBaggage);
  StepSeconds(1.5);  // well past both the return flights and the merge
  ASSERT_FALSE(sent[0]) << "the first of the three vanishes in the merge";
  ASSERT_TRUE(sent[1]) << "the second is kept";
  Baggage& kept = *sent[1];
  EXPECT_EQ(kept.GetTransform().Parent(), customer.baggageSlot.Get());
  EXPECT_NEAR(engine::Length(kept.GetTransform().LocalPosition()), 0.0f, 1e-3f);
  EXPECT_TRUE(kept.isHaveSlot) << "not pickable again";
  ASSERT_NE(kept.Body(), nullptr);
  EXPECT_TRUE(kept.Body()->isKinematic);
}

}  // namespace
}  // namespace Brindle::testing

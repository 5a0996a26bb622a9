#include "LevelPlayFixture.h"

namespace Brindle::testing {
namespace {

using Kinds = std::vector<BaggageType>;
constexpr BaggageType kNone = BaggageType::None;

class SlotManagerTest : public LevelPlayFixture {
 protected:
  /// Builds a level with `slotCount` open slots and one open row.
  void BuildSlots(int slotCount, int level = 1) {
    LevelPlayDesc desc;
    desc.slotCount = slotCount;
    desc.level = level;
    Build(desc);
    Frames(1);
  }
};

struct PlacementCase {
  const char* name;
  std::vector<BaggageType> arrivals;
  Kinds expected;
};

TEST_F(SlotManagerTest, PlacesNextToTheSameKindAndShiftsTheRest) {
  const PlacementCase cases[] = {
      {"first item takes slot 0", {kB}, {kB, kNone, kNone, kNone, kNone}},
      {"new kind takes the first free slot", {kB, kC, kD}, {kB, kC, kD, kNone, kNone}},
      {"same kind joins its run, the cake moves right", {kB, kC, kB}, {kB, kB, kC, kNone, kNone}},
      {"burger after burger-burger-cake", {kB, kC, kB, kB}, {kB, kB, kB, kC, kNone}},
      {"two runs each grow in place", {kB, kC, kB, kC}, {kB, kB, kC, kC, kNone}},
      {"insert into the middle run", {kB, kC, kD, kC}, {kB, kC, kC, kD, kNone}},
      {"fills the last free slot", {kB, kC, kD, kE, kB}, {kB, kB, kC, kD, kE}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuildSlots(5);
    for (BaggageType kind : c.arrivals) Send({kind});
    EXPECT_EQ(SlotKinds(), c.expected);
    EXPECT_EQ(slots->allBaggage.size(), c.arrivals.size());
    ExpectPairing();
  }
}

TEST_F(SlotManagerTest, AllBaggageKeepsArrivalOrderAndEachPlacementLogsAndClicks) {
  BuildSlots(5);
  const auto sent = Send({kB, kC, kB});
  ASSERT_EQ(slots->allBaggage.size(), 3u);
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(slots->allBaggage[i], sent[i]);
  // Three placements plus the cake moving right.
  EXPECT_EQ(engine::Log::Count("选中"), 4u);
  EXPECT_EQ(Scene().Find("点击")->GetComponent<engine::AudioSource>()->PlayRequests(), 4);
}

TEST_F(SlotManagerTest, CanAddBaggageNeedsAnUnlockedEmptySlot) {
  LevelPlayDesc desc;
  desc.slotCount = 3;
  desc.lockedSlots = {{2, 9.0f}};
  Build(desc);
  Frames(1);
  EXPECT_TRUE(slots->CanAddBaggage());
  Send({kB, kC});
  EXPECT_FALSE(slots->CanAddBaggage()) << "the only empty slot is locked";
  SlotAt(2).isLock = false;
  EXPECT_TRUE(slots->CanAddBaggage());
}

TEST_F(SlotManagerTest, ThreeWantedItemsMergeAtTheFirstCheckAndFlyToTheSecond) {
  BuildSlots(5);
  AIStateManager& customer = SeatCustomer(kB, Place(0, 0));
  Frames(1);  // the customer starts; no items yet, so its arrival merges nothing
  const auto items = Send({kB, kB, kB});
  Frames(6);  // 0.1 s: the check has not run yet
  EXPECT_EQ(slots->allBaggage.size(), 3u);
  EXPECT_FALSE(customer.isHaveBaggage);

  Frames(7);  // past 0.2 s
  EXPECT_TRUE(slots->allBaggage.empty());
  EXPECT_TRUE(customer.isHaveBaggage);
  EXPECT_EQ(SlotKinds(), Kinds(5, kNone));

  Frames(13);  // the 0.2 s flight is over: two vanish
  EXPECT_FALSE(items[0]);
  EXPECT_FALSE(items[2]);
  ASSERT_TRUE(items[1]);

  Frames(40);  // shrink, then onto the carry point
  ASSERT_TRUE(items[1]);
  EXPECT_EQ(items[1]->GetTransform().Parent(), customer.baggageSlot.Get());
}

TEST_F(SlotManagerTest, MergeFliesAllThreeToTheSecondItemAndRepacksLater) {
  BuildSlots(5);
  const auto items = Send({kB, kB, kB, kC});
  Frames(30);  // settled in their slots; nobody wants Burgers
  const engine::Vec3 meeting = items[1]->GetTransform().Position();
  EXPECT_NEAR(engine::Distance(meeting, SlotAt(1).GetTransform().Position()), 0.0f, 1e-4f);

  AIStateManager& customer = SeatCustomer(kB, Place(0, 0));
  slots->Merge({items[0].Get(), items[1].Get(), items[2].Get()});
  EXPECT_TRUE(customer.isHaveBaggage) << "the second item serves the customer at once";
  ASSERT_EQ(slots->allBaggage.size(), 1u);
  EXPECT_EQ(slots->allBaggage[0], items[3]);
  EXPECT_EQ(SlotKinds(), (Kinds{kNone, kNone, kNone, kC, kNone}));

  Frames(14);
  EXPECT_FALSE(items[0]);
  EXPECT_FALSE(items[2]);
  ASSERT_TRUE(items[1]);
  EXPECT_NEAR(engine::Distance(items[1]->GetTransform().Position(), meeting), 0.0f, 1e-4f);
  EXPECT_EQ(SlotAt(3).Baggage.Get(), items[3].Get()) << "the re-pack waits 0.3 s";

  Frames(10);
  EXPECT_EQ(SlotKinds(), (Kinds{kC, kNone, kNone, kNone, kNone}));
  ExpectPairing();
}

TEST_F(SlotManagerTest, UnwantedThreeWaitsUntilAWantingCustomerArrives) {
  BuildSlots(5);
  Frames(1);
  Send({kB, kB, kB});
  Frames(30);
  EXPECT_EQ(slots->allBaggage.size(), 3u) << "no Burger customer at a front place";

  AIStateManager& customer = MakeCustomer(kB, {0.0f, 0.0f, -3.0f});
  Frames(1);  // starts, claims the front place, walks
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &customer);
  // The place is already assigned: the next check would merge, but none is due.
  EXPECT_EQ(slots->allBaggage.size(), 3u);
  Frames(30);  // arrives, turns idle and its merge check serves it
  EXPECT_TRUE(customer.isHaveBaggage);
  EXPECT_TRUE(slots->allBaggage.empty());
}

struct CandidateCase {
  const char* name;
  std::vector<BaggageType> frontKinds;  // one per open row
  BaggageType merged;                   // None: nothing merges
};

TEST_F(SlotManagerTest, LastCandidateIsTriedFirstThenTheEarliestWanted) {
  const CandidateCase cases[] = {
      {"both wanted: the last candidate", {kB, kC}, kC},
      {"only the first wanted", {kB, kD}, kB},
      {"only the last wanted", {kD, kC}, kC},
      {"none wanted", {kD, kE}, kNone},
  };
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LevelPlayDesc desc;
    desc.level = 2;  // two open rows
    desc.slotCount = 7;
    Build(desc);
    Frames(1);
    for (size_t row = 0; row < c.frontKinds.size(); ++row) SeatCustomer(c.frontKinds[row], Place(row, 0));
    Frames(1);
    Send({kB, kB, kB, kC, kC, kC});  // Burgers first
    slots->MergeControl();            // the first check, before any scheduled one
    Kinds left;
    for (const auto& item : slots->allBaggage) left.push_back(item->baggageType);
    Kinds expected;
    for (BaggageType k : {kB, kB, kB, kC, kC, kC}) {
      if (k != c.merged) expected.push_back(k);
    }
    EXPECT_EQ(left, expected);
  }
}

TEST_F(SlotManagerTest, FourOfAKindMergeTheFirstThreeAndTheFourthMovesLeftAtTheRepack) {
  BuildSlots(5);
  AIStateManager& customer = SeatCustomer(kB, Place(0, 0));
  Frames(1);
  const auto items = Send({kB, kB, kB, kB});
  EXPECT_EQ(items[3]->CurrentSlot.Get(), &SlotAt(3));
  Frames(13);  // the check merges the first three
  EXPECT_TRUE(customer.isHaveBaggage);
  ASSERT_EQ(slots->allBaggage.size(), 1u);
  EXPECT_EQ(slots->allBaggage[0], items[3]);
  EXPECT_EQ(items[3]->CurrentSlot.Get(), &SlotAt(3)) << "stays until the re-pack";

  Frames(25);  // past 0.3 s after the merge
  EXPECT_EQ(items[3]->CurrentSlot.Get(), &SlotAt(0));
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kNone, kNone, kNone, kNone}));
  ExpectPairing();
}

TEST_F(SlotManagerTest, RepackKeepsArrivalOrderNotKinds) {
  LevelPlayDesc desc;
  desc.slotCount = 6;
  Build(desc);
  Frames(1);
  SeatCustomer(kD, Place(0, 0));
  Frames(1);
  const auto items = Send({kB, kC, kB, kD, kD, kD});
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kB, kC, kD, kD, kD}));
  Frames(13 + 25);  // merge, then the re-pack
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kC, kB, kNone, kNone, kNone}));
  EXPECT_EQ(SlotAt(0).Baggage.Get(), items[0].Get());
  EXPECT_EQ(SlotAt(1).Baggage.Get(), items[1].Get());
  EXPECT_EQ(SlotAt(2).Baggage.Get(), items[2].Get());
  ExpectPairing();
}

TEST_F(SlotManagerTest, RepackReplacesEveryItemEvenOneThatKeepsItsSlot) {
  BuildSlots(5);
  SeatCustomer(kD, Place(0, 0));
  Frames(1);
  const auto items = Send({kB, kC, kD, kD, kD});
  Frames(13);  // the Donuts merge; Burger and Cake keep slots 0 and 1
  ASSERT_EQ(slots->allBaggage.size(), 2u);
  const size_t logged = engine::Log::Count("选中");
  const int clicks = Scene().Find("点击")->GetComponent<engine::AudioSource>()->PlayRequests();
  Frames(25);  // past the re-pack
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kC, kNone, kNone, kNone}));
  EXPECT_EQ(items[0]->CurrentSlot.Get(), &SlotAt(0));
  EXPECT_EQ(items[1]->CurrentSlot.Get(), &SlotAt(1));
  // Both are placed again, log line and click included, though neither moves.
  EXPECT_EQ(engine::Log::Count("选中"), logged + 2);
  EXPECT_EQ(Scene().Find("点击")->GetComponent<engine::AudioSource>()->PlayRequests(), clicks + 2);
  ExpectPairing();
}

TEST_F(SlotManagerTest, RepackStartsAtTheFirstUnlockedSlot) {
  LevelPlayDesc desc;
  desc.slotCount = 6;
  desc.lockedSlots = {{0, 9.0f}};
  Build(desc);
  Frames(1);
  SeatCustomer(kD, Place(0, 0));
  Frames(1);
  Send({kB, kD, kD, kD, kC});
  EXPECT_EQ(SlotKinds(), (Kinds{kNone, kB, kD, kD, kD, kC}));
  Frames(13 + 25);
  EXPECT_EQ(SlotKinds(), (Kinds{kNone, kB, kC, kNone, kNone, kNone}));
  EXPECT_TRUE(SlotAt(0).isLock);
  ExpectPairing();
}

TEST_F(SlotManagerTest, InsertionWhileMergeGapsAreOpenAndTheLastSlotIsTaken) {
  // Slots B C D D D E F; the Donuts merge, leaving B C _ _ _ E F until the
  // re-pack. A Burger arriving then joins its run; only the Cake moves (into
  // the gap), so the Taco in the last slot keeps its record.
  LevelPlayDesc desc;
  desc.slotCount = 7;
  Build(desc);
  Frames(1);
  SeatCustomer(kD, Place(0, 0));
  Frames(1);
  const auto items = Send({kB, kC, kD, kD, kD, kE, kF});
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kC, kD, kD, kD, kE, kF}));
  Frames(13);
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kC, kNone, kNone, kNone, kE, kF}));

  const auto late = Send({kB});
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kB, kC, kNone, kNone, kE, kF}));
  EXPECT_EQ(late[0]->CurrentSlot.Get(), &SlotAt(1));
  EXPECT_EQ(items[6]->CurrentSlot.Get(), &SlotAt(6));
  ExpectPairing();

  Frames(25);  // the merge's re-pack: arrival order B C E F B
  EXPECT_EQ(SlotKinds(), (Kinds{kB, kC, kE, kF, kB, kNone, kNone}));
  ExpectPairing();
}

TEST_F(SlotManagerTest, FullSlotsWithNothingToMergeBroadcastLose) {
  BuildSlots(4);
  ListenWinLose();
  SeatCustomer(kD, Place(0, 0));
  Frames(1);
  Send({kB, kC, kE, kF});
  EXPECT_FALSE(slots->CanAddBaggage());
  Frames(6);
  EXPECT_EQ(loses, 0);
  Frames(7);
  // Each placement's own check finds the slots full.
  EXPECT_EQ(loses, 4);
}

TEST_F(SlotManagerTest, FillingTheLastSlotWithAWantedThreeMergesAndDoesNotLose) {
  BuildSlots(4);
  ListenWinLose();
  AIStateManager& customer = SeatCustomer(kB, Place(0, 0));
  Frames(1);
  Send({kC, kB, kB, kB});
  EXPECT_FALSE(slots->CanAddBaggage());
  Frames(13);
  EXPECT_TRUE(customer.isHaveBaggage);
  EXPECT_EQ(loses, 0);
}

TEST_F(SlotManagerTest, ArrivingCustomerOnFullSlotsLosesAgain) {
  BuildSlots(3);
  ListenWinLose();
  Frames(1);
  Send({kB, kC, kD});
  Frames(13);
  const int before = loses;
  EXPECT_GT(before, 0);
  MakeCustomer(kE, {0.0f, 0.0f, -2.0f});
  Frames(20);  // arrives and checks
  EXPECT_EQ(loses, before + 1);
}

TEST_F(SlotManagerTest, IgnoresAPayloadThatIsNotAnItemAndMergeOfTheWrongSize) {
  BuildSlots(3);
  Frames(1);
  EventManager::Broadcast(GameEvent::OnSetSlotBaggage, *slots);
  EXPECT_TRUE(slots->allBaggage.empty());
  EXPECT_EQ(SlotKinds(), Kinds(3, kNone));

  const auto items = Send({kB, kB});
  slots->Merge({items[0].Get(), items[1].Get()});
  EXPECT_EQ(slots->allBaggage.size(), 2u);
  ExpectPairing();
}

TEST_F(SlotManagerTest, PlacementWithNoFreeSlotIsIgnored) {
  BuildSlots(2);
  Frames(1);
  Send({kB, kC});
  Baggage& extra = MakeItem(kD);
  EventManager::Broadcast(GameEvent::OnSetSlotBaggage, extra);
  EXPECT_EQ(slots->allBaggage.size(), 2u);
  EXPECT_FALSE(extra.CurrentSlot);
  ExpectPairing();
}

TEST_F(SlotManagerTest, StopsListeningWhenDisabled) {
  BuildSlots(3);
  Frames(1);
  slots->SetEnabled(false);
  Send({kB});
  EXPECT_TRUE(slots->allBaggage.empty());
  slots->SetEnabled(true);
  Send({kB});
  EXPECT_EQ(slots->allBaggage.size(), 1u);
}

}  // namespace
}  // namespace Brindle::testing

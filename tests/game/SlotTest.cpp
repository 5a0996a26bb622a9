/*
 * Checks when a slot counts as free, and how a slot and its item record each other. The lock tests
 * build a level with chosen thresholds and run one frame before they read the lock state. The item
 * tests then go through SetSlot and ClearSlot, including a slot that is empty and one whose item
 * has been destroyed.
 */
#include "LevelPlayFixture.h"

namespace Brindle::testing {
namespace {

class SlotTest : public LevelPlayFixture {};

struct UnlockCase {
  float lockOpenLevel;
  int level;
  bool lockedAfter;
};

TEST_F(SlotTest, LockedSlotOpensFromItsLevel) {
  // The slot stays locked while level < lockOpenLevel, and equality opens it. The 2.5 rows rule
  // out truncating the threshold: cut to 2, it would already open at level 2.
  const UnlockCase cases[] = {{3.0f, 1, true}, {3.0f, 2, true}, {3.0f, 3, false}, {3.0f, 7, false},
                              {2.5f, 2, true}, {2.5f, 3, false}, {0.0f, 1, false}};
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE("lockOpenLevel " + std::to_string(c.lockOpenLevel) + " level " + std::to_string(c.level));
    LevelPlayDesc desc;
    desc.level = c.level;
    desc.lockedSlots = {{4, c.lockOpenLevel}};
    Build(desc);
    Frames(1);
    EXPECT_EQ(SlotAt(4).isLock, c.lockedAfter);
    EXPECT_EQ(SlotAt(4).lockArea->ActiveSelf(), c.lockedAfter);
    EXPECT_EQ(SlotAt(4).IsFree(), !c.lockedAfter);
  }
}

TEST_F(SlotTest, UnlockedSlotIsNeverLockedByCode) {
  LevelPlayDesc desc;
  Build(desc);
  SlotAt(0).lockOpenLevel = 9.0f;  // authored high, but the editor left it open
  Frames(1);
  EXPECT_FALSE(SlotAt(0).isLock);
  EXPECT_TRUE(SlotAt(0).IsFree());
}

TEST_F(SlotTest, SetBaggageRecordsItemAndKindAndClearSlotUndoesBoth) {
  Build();
  Baggage& item = MakeItem(BaggageType::Steak);
  Slot& slot = SlotAt(2);
  item.SetSlot(slot);
  EXPECT_EQ(slot.Baggage.Get(), &item);
  EXPECT_EQ(slot.baggageType, BaggageType::Steak);
  EXPECT_EQ(item.CurrentSlot.Get(), &slot);
  EXPECT_FALSE(slot.IsFree());

  slot.ClearSlot();
  EXPECT_FALSE(slot.Baggage);
  EXPECT_EQ(slot.baggageType, BaggageType::None);
  EXPECT_FALSE(item.CurrentSlot);
  EXPECT_TRUE(slot.IsFree());
}

TEST_F(SlotTest, ClearSlotOnEmptyOrOrphanedSlotFreesIt) {
  Build();
  Slot& empty = SlotAt(0);
  empty.ClearSlot();
  EXPECT_TRUE(empty.IsFree());

  // The item dies without leaving its slot: the slot must not stay taken by nothing.
  Slot& slot = SlotAt(1);
  Baggage& item = MakeItem(kB);
  item.SetSlot(slot);
  engine::Destroy(item.Owner());
  // After this frame the item reference reads null, yet IsFree stays false, so freedom does not
  // rest on that reference alone.
  Frames(1);
  EXPECT_FALSE(slot.Baggage);
  EXPECT_FALSE(slot.IsFree());
  slot.ClearSlot();
  EXPECT_TRUE(slot.IsFree());
}

TEST_F(SlotTest, LockedSlotIsNotFreeEvenWhenEmpty) {
  LevelPlayDesc desc;
  // The default level must stay below 5, or the slot would open during the first frame.
  desc.lockedSlots = {{0, 5.0f}};
  Build(desc);
  Frames(1);
  EXPECT_TRUE(SlotAt(0).isLock);
  EXPECT_FALSE(SlotAt(0).IsFree());
}

}  // namespace
}  // namespace Brindle::testing

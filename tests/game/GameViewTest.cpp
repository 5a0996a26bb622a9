// GameView: one look at the live level for its readers, and the frame's copy
// that stays as it was read until it is invalidated.
#include "game/General/GameView.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "game/AI/AIManager.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/LevelManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle {
namespace {

using GameViewTest = testing::SceneFixture;

// No level is loaded here, so no manager is in the scene. Build must cope with that and leave null
// pointers, empty lists and a zero count for its readers to test against.
TEST_F(GameViewTest, WithoutASceneEverythingIsEmpty) {
  GameView view;
  view.Build();
  EXPECT_EQ(view.slotManager, nullptr);
  EXPECT_TRUE(view.slots.empty());
  EXPECT_EQ(view.freeSlots, 0);
  EXPECT_EQ(view.ai, nullptr);
  EXPECT_TRUE(view.waiting.empty());
  EXPECT_EQ(view.belt, nullptr);
  EXPECT_TRUE(view.segments.empty());
  EXPECT_EQ(view.level, nullptr);
}

TEST_F(GameViewTest, ReadsTheManagersListsInTheirOrder) {
  LoadGame();
  Frames(120);  // customers in their places, items riding
  GameView view;
  view.Build();

  const SlotManager* slots = SlotManager::Instance();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(view.slots.size(), slots->allSlot.size());
  int free = 0;
  // The comparison goes by position as well as by identity: entry i of the view must be the very
  // slot at entry i of the manager. The free slots are counted a second time here, from the slots
  // themselves, to check the view's own total.
  for (size_t i = 0; i < view.slots.size(); ++i) {
    EXPECT_EQ(view.slots[i], slots->allSlot[i].Get());
    free += slots->allSlot[i]->IsFree() ? 1 : 0;
  }
  EXPECT_EQ(view.freeSlots, free);
  EXPECT_GT(view.freeSlots, 0);

  const AIManager* ai = AIManager::Instance();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(view.rows.size(), ai->allRowObj.size());
  ASSERT_FALSE(view.openRows.empty());
  ASSERT_FALSE(view.waiting.empty());
  EXPECT_TRUE(view.waiting.front().front) << "the first row's first place stands at the front";
  std::vector<BaggageType> fronts;
  for (const GameView::Waiting& w : view.waiting) {
    if (w.front) fronts.push_back(w.kind);
  }
  // The front flags are gathered in the order of the waiting list, so this also fails if the view
  // walks the rows in another order than FrontAITypes does.
  EXPECT_EQ(fronts, AIManager::Instance()->FrontAITypes());

  const ConveyorBelt* belt = ConveyorBelt::Instance();
  ASSERT_NE(belt, nullptr);
  ASSERT_EQ(view.segments.size(), belt->allConveyor.size());
  size_t riding = 0;
  for (const GameView::Segment& s : view.segments) riding += s.riding ? 1 : 0;
  EXPECT_GT(riding, 0u);
  EXPECT_EQ(view.customerQueue, LevelManager::Instance()->stickmanList);
}

TEST_F(GameViewTest, AFrameViewKeepsWhatItReadUntilInvalidated) {
  LoadGame();
  Frames(30);
  FrameView frame;
  // The first Get reads the level; later calls must return that reading until Invalidate.
  const int freeBefore = frame.Get().freeSlots;
  ASSERT_GT(freeBefore, 0);
  // Lock a free slot behind the view's back: the frame's view still says what it read.
  Slot* slot = nullptr;
  for (const auto& s : SlotManager::Instance()->allSlot) {
    // There is no break, so the last free slot wins; which one is locked does not matter, since
    // exactly one leaves the free count.
    if (s && s->IsFree()) slot = s.Get();
  }
  ASSERT_NE(slot, nullptr);
  slot->isLock = true;
  ASSERT_FALSE(slot->IsFree());
  EXPECT_EQ(frame.Get().freeSlots, freeBefore);
  frame.Invalidate();
  EXPECT_EQ(frame.Get().freeSlots, freeBefore - 1);
}

}  // namespace
}  // namespace Brindle

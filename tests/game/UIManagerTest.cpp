// The counters and the level panels in the authored scene.
#include <cmath>

#include "ScreenFixture.h"
#include "game/Manager/UIManager.h"

namespace Brindle::testing {
namespace {

using UIManagerTest = ScreenFixture;

// Halves move away from zero on both sides, so 1233.5 gives 1234 and -2.5 gives -3. Values with no
// usable whole number still yield text: NaN becomes 0, and 1e30 is held at 9000000000000000000,
// which fits a signed 64-bit integer.
TEST(UIManagerFormat, WholeNumbersRoundHalfAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.0, "0"},      {1234.0, "1234"}, {1233.5, "1234"},        {1233.49, "1233"},
                        {-2.5, "-3"},    {99999.9, "100000"}, {std::nan(""), "0"}, {1e30, "9000000000000000000"}};
  for (const Case& c : cases) EXPECT_EQ(UIManager::WholeNumber(c.value), c.text) << c.value;
}

TEST_F(UIManagerTest, CountersShowTheRecordWithinOneSecondOfGameTime) {
  StartLevelAfterWarmUp(7);
  Data().totalMoney = 1234.0f;
  // Writing the record does not touch the label by itself; the text changes only at the next
  // refresh, which the 1.05 s step is long enough to include.
  EXPECT_NE(TextOf("MoneyText"), "1234");
  StepSeconds(1.05);
  EXPECT_EQ(TextOf("MoneyText"), "1234");
  EXPECT_EQ(TextOf("LevelText"), "Lv.7");
}

TEST_F(UIManagerTest, BeforeTheFirstRefreshTheLayoutsTextShows) {
  Data().totalMoney = 555.0f;
  StartLevel(3);
  EXPECT_EQ(TextOf("MoneyText"), "0");
  EXPECT_EQ(TextOf("LevelText"), "Lv.1");
}

TEST_F(UIManagerTest, WinAndLoseOpenTheirPanelsWhichStayOpen) {
  StartLevelAfterWarmUp();
  ASSERT_FALSE(Obj("WinPanel").ActiveSelf());
  ASSERT_FALSE(Obj("LosePanel").ActiveSelf());
  for (int i = 0; i < 3; ++i) {
    // The panel is checked before the next frame, so the broadcast itself must open it, and
    // repeats must not toggle it shut.
    EventManager::Broadcast(GameEvent::OnWin);
    EXPECT_TRUE(Obj("WinPanel").ActiveSelf());
    Frames(1);
  }
  EXPECT_FALSE(Obj("LosePanel").ActiveSelf());
  // Taken after the wins, so the comparison covers the two OnLose broadcasts alone.
  const float money = Data().totalMoney;
  const int level = Data().levelCount;
  EventManager::Broadcast(GameEvent::OnLose);
  EventManager::Broadcast(GameEvent::OnLose);
  EXPECT_TRUE(Obj("LosePanel").ActiveSelf());
  EXPECT_EQ(Data().totalMoney, money);
  EXPECT_EQ(Data().levelCount, level);
}

TEST_F(UIManagerTest, ADisabledManagerOpensNothing) {
  StartLevelAfterWarmUp();
  UIManager::Instance()->SetEnabled(false);
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_FALSE(Obj("WinPanel").ActiveSelf());
}

}  // namespace
}  // namespace Brindle::testing

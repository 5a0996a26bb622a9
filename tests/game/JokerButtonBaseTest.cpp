// The joker buttons' shared protocol in the authored scene: badges, the
// purchase panel opened at count 0, purchases and their price steps.
#include "ScreenFixture.h"
#include "game/Buttons/JokerBuyButton.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Slot/SlotManager.h"

namespace Brindle::testing {
namespace {

// The three names that belong to one joker: its data record, its button object and the panel that
// sells it.
struct JokerUi {
  const char* record;
  const char* button;
  const char* panel;
};
// The order matters: tests pick a joker by index, 0 for Back, 1 for Hint, 2 for Shuffle and 3 for
// Time, and pair the entries with lists of counts.
constexpr JokerUi kJokers[] = {
    {"BackJokerDataSO", "BackJoker", "BackBuyPanel"},
    {"HintJokerDataSO", "HintJoker", "HintBuyPanel"},
    {"ShuffleJokerDataSO", "ShuffleJoker", "ShuffleBuyPanel"},
    {"TimeJokerDataSO", "TimeJoker", "TimeBuyPanel"},
};

class JokerButtonBaseTest : public ScreenFixture {
 protected:
  // Exactly one of the two badges is on: with count 2 the number shows, with count 0 the add sign
  // does. The number's text is compared in both cases, so it must read "0" even while hidden.
  void ExpectBadge(const JokerUi& j, int count) {
    SCOPED_TRACE(j.button);
    const std::string b = j.button;
    EXPECT_EQ(Obj(b + "/Corner_Count").ActiveSelf(), count > 0);
    EXPECT_EQ(Obj(b + "/Corner_Count_Add").ActiveSelf(), count == 0);
    EXPECT_EQ(TextOf(b + "/Corner_Count"), std::to_string(count));
  }
  std::string Buy(const JokerUi& j) { return std::string(j.panel) + "/Card/BuyButton"; }
};

TEST_F(JokerButtonBaseTest, BadgesShowTheRecordedCountsFromTheFirstFrame) {
  const int counts[] = {0, 2, 7, 1};
  // The counts are written before the level starts, so the badges must read the records on their
  // own, with no purchase or use to prompt them.
  for (size_t i = 0; i < 4; ++i) Joker(kJokers[i].record).SetJokerCount(counts[i]);
  StartLevel();
  for (size_t i = 0; i < 4; ++i) ExpectBadge(kJokers[i], counts[i]);
}

TEST_F(JokerButtonBaseTest, CountZeroOpensThePanelPausesTapsAndChangesNothingElse) {
  // Each joker gets a newly started level, so a panel or a tap lock from the previous turn cannot
  // carry over.
  for (const JokerUi& j : kJokers) {
    SCOPED_TRACE(j.button);
    Joker(j.record).SetJokerCount(0);
    StartLevelAfterWarmUp();
    CountJokerEvents();
    const float money = Data().totalMoney;
    ASSERT_FALSE(Obj(j.panel).ActiveSelf());
    ASSERT_TRUE(RaySelectionManager::Instance()->canSelect);

    EXPECT_TRUE(Press(j.button));
    EXPECT_TRUE(Obj(j.panel).ActiveSelf());
    EXPECT_FALSE(RaySelectionManager::Instance()->canSelect);
    EXPECT_EQ(Joker(j.record).JokerCount(), 0);
    // Opening the panel is neither a use nor a purchase, so no OnJoker may go out and neither
    // count nor coins may change.
    EXPECT_EQ(jokerEvents, 0);
    EXPECT_EQ(Data().totalMoney, money);
    // The buy button was refreshed before the panel showed: price, and not affordable with no coins.
    EXPECT_EQ(TextOf(Buy(j) + "/Price"), std::to_string(Joker(j.record).CurrentPrice()));
    EXPECT_FALSE(Get<engine::ui::Button>(Buy(j)).interactable);

    Frames(1);
    // Closing without buying resumes taps.
    EXPECT_TRUE(Press(std::string(j.panel) + "/Card/CloseButton"));
    EXPECT_FALSE(Obj(j.panel).ActiveSelf());
    EXPECT_TRUE(RaySelectionManager::Instance()->canSelect);
    EXPECT_EQ(jokerEvents, 0);
    // Gives this joker stock again before the next one is emptied, so that only one is at zero in
    // each turn.
    Joker(j.record).SetJokerCount(2);
  }
}

TEST_F(JokerButtonBaseTest, ExactCoinsBuyThreeAndLeaveNothing) {
  JokerDataSO& back = Joker("BackJokerDataSO");
  back.SetJokerCount(0);
  // The coins equal the first price, so the test fails if a purchase asks for more than the price.
  // 100 - 100 leaves 0, the count goes from 0 to 3 and the price level from 0 to 1, which makes
  // the next price 200.
  back.PriceList = {100, 200, 300};
  back.SetPriceLevel(0);
  StartLevelAfterWarmUp();
  Data().totalMoney = 100.0f;
  ASSERT_TRUE(Press("BackJoker"));
  Frames(1);
  EXPECT_TRUE(Get<engine::ui::Button>(Buy(kJokers[0])).interactable);
  EXPECT_TRUE(Press(Buy(kJokers[0])));
  EXPECT_EQ(Data().totalMoney, 0.0f);
  EXPECT_EQ(back.JokerCount(), 3);
  EXPECT_EQ(back.PriceLevel(), 1);
  EXPECT_EQ(TextOf(Buy(kJokers[0]) + "/Price"), "200");
  EXPECT_FALSE(Get<engine::ui::Button>(Buy(kJokers[0])).interactable);
  // The panel stays open for another purchase.
  EXPECT_TRUE(Obj("BackBuyPanel").ActiveSelf());
  // Press returns false for a button that cannot be used, and the count stays at 3.
  EXPECT_FALSE(Press(Buy(kJokers[0])));
  EXPECT_EQ(back.JokerCount(), 3);
}

TEST_F(JokerButtonBaseTest, CoinsWonWhileThePanelIsOpenMakeThePurchasePossible) {
  Joker("ShuffleJokerDataSO").SetJokerCount(0);
  StartLevelAfterWarmUp();
  Data().totalMoney = 0.0f;
  ASSERT_TRUE(Press("ShuffleJoker"));
  Frames(1);
  ASSERT_FALSE(Get<engine::ui::Button>(Buy(kJokers[2])).interactable);
  Data().totalMoney = 500.0f;  // an advert reward
  // The coins were written straight into the data without any event, so the open panel has to
  // notice them during this frame.
  Frames(1);
  EXPECT_TRUE(Get<engine::ui::Button>(Buy(kJokers[2])).interactable);
  EXPECT_TRUE(Press(Buy(kJokers[2])));
  EXPECT_EQ(Joker("ShuffleJokerDataSO").JokerCount(), 3);
}

TEST_F(JokerButtonBaseTest, TheLastPriceStepAppliesToEveryFurtherPurchase) {
  JokerDataSO& hint = Joker("HintJokerDataSO");
  hint.SetJokerCount(0);
  hint.PriceList = {50, 100, 150};
  // Level 2 is the last entry of three, so the price has no further step. The two purchases take
  // 400 to 250 and then to 100, both at 150.
  hint.SetPriceLevel(2);
  StartLevelAfterWarmUp();
  Data().totalMoney = 400.0f;
  ASSERT_TRUE(Press("HintJoker"));
  Frames(1);
  EXPECT_EQ(TextOf(Buy(kJokers[1]) + "/Price"), "150");
  ASSERT_TRUE(Press(Buy(kJokers[1])));
  EXPECT_EQ(Data().totalMoney, 250.0f);
  EXPECT_EQ(hint.JokerCount(), 3);
  EXPECT_EQ(hint.PriceLevel(), 2);
  EXPECT_EQ(TextOf(Buy(kJokers[1]) + "/Price"), "150");
  ASSERT_TRUE(Press(Buy(kJokers[1])));
  EXPECT_EQ(Data().totalMoney, 100.0f);
  EXPECT_EQ(hint.JokerCount(), 6);
  EXPECT_FALSE(Get<engine::ui::Button>(Buy(kJokers[1])).interactable) << "100 coins do not cover 150";
}

TEST_F(JokerButtonBaseTest, APurchaseOrAUseRefreshesAllFourBadges) {
  StartLevelAfterWarmUp();
  // Changed behind the badges' backs: only a broadcast shows them.
  Joker("HintJokerDataSO").SetJokerCount(0);
  Joker("ShuffleJokerDataSO").SetJokerCount(5);
  Joker("TimeJokerDataSO").SetJokerCount(0);
  // The record already says 0 but the badge still shows the 2 it started with, which proves that
  // badges do not follow the records by themselves.
  ExpectBadge(kJokers[1], 2);

  // Using the joker takes the count from 2 to 1 and sends the broadcast that brings the other
  // three badges up to date as well.
  Joker("BackJokerDataSO").SetJokerCount(2);
  ASSERT_TRUE(Press("BackJoker"));  // empty slots: the return joker is still spent
  ExpectBadge(kJokers[0], 1);
  ExpectBadge(kJokers[1], 0);
  ExpectBadge(kJokers[2], 5);
  ExpectBadge(kJokers[3], 0);

  // Another unseen change, this time to show that a purchase broadcasts too: the Shuffle badge
  // must go from 5 to 1 when the Time joker is bought.
  Joker("ShuffleJokerDataSO").SetJokerCount(1);
  Data().totalMoney = 1000.0f;
  ASSERT_TRUE(Press("TimeJoker"));  // count 0: the panel
  Frames(1);
  ASSERT_TRUE(Press(Buy(kJokers[3])));
  ExpectBadge(kJokers[3], 3);
  ExpectBadge(kJokers[2], 1);
}

TEST_F(JokerButtonBaseTest, AHiddenButtonHearsNoBroadcasts) {
  StartLevelAfterWarmUp();
  Obj("ShuffleJoker").SetActive(false);
  Joker("ShuffleJokerDataSO").SetJokerCount(0);
  EventManager::Broadcast(GameEvent::OnJoker);
  // The badge's own active flag is read, not whether it is visible, so the check also works under
  // a hidden button. It keeps the old 2 although the record says 0.
  ExpectBadge(kJokers[2], 2);
  Obj("ShuffleJoker").SetActive(true);
  // Sent again after the button is shown, because the earlier broadcast passed it by; hearing this
  // one proves that it listens once more.
  EventManager::Broadcast(GameEvent::OnJoker);
  ExpectBadge(kJokers[2], 0);
}

}  // namespace
}  // namespace Brindle::testing

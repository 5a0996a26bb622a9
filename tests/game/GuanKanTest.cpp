// The rewarded-advert actions in the authored scene: 500 coins, and the
// locked slot "Slot6" with its unlock control.
#include "ScreenFixture.h"
#include "engine/sdk/RewardedAds.h"
#include "game/GuanKan/GuanKan.h"
#include "game/Slot/Slot.h"

namespace Brindle::testing {
namespace {

class GuanKanTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    UseAdverts(1.0f);
    StartLevelAfterWarmUp(1);  // Slot6 opens from level 8 on
  }
  Slot& Slot6() { return Get<Slot>("Slot6"); }
  bool UnlockShown() { return Obj("UnlockControl/UnlockButton").ActiveSelf(); }
};

TEST_F(GuanKanTest, WatchingForCoinsAdds500WhenTheAdvertCloses) {
  Data().totalMoney = 1000.0f;
  ASSERT_TRUE(Press("AdCoinsButton"));
  StepSeconds(2.3);  // 1.5 s of game time, then the advert is up for 1 s
  EXPECT_EQ(Data().totalMoney, 1000.0f);
  StepSeconds(0.3);
  EXPECT_EQ(Data().totalMoney, 1500.0f);
  StepSeconds(1.0);
  EXPECT_EQ(TextOf("MoneyText"), "1500");
}

TEST_F(GuanKanTest, TwoPlaysDuringOneAdvertGrantOnce) {
  Data().totalMoney = 0.0f;
  ASSERT_TRUE(Press("AdCoinsButton"));
  ASSERT_TRUE(Press("AdCoinsButton"));
  StepSeconds(4.0);
  EXPECT_EQ(Data().totalMoney, 500.0f);
}

// An advert stops game time, so a second tap's wait ends after the first
// advert closed: it shows an advert of its own, which pays when it closes.
TEST_F(GuanKanTest, EachAdvertWatchedPaysOnce) {
  Data().totalMoney = 0.0f;
  ASSERT_TRUE(Press("AdCoinsButton"));
  StepSeconds(0.3);
  ASSERT_TRUE(Press("AdCoinsButton"));
  StepSeconds(2.6);  // the first advert closed at 2.5 s
  EXPECT_EQ(Data().totalMoney, 500.0f);
  StepSeconds(0.4);  // the second wait ended at 2.8 s
  EXPECT_TRUE(engine::sdk::RewardedAds::Get().IsShowing());
  EXPECT_EQ(Data().totalMoney, 500.0f);
  StepSeconds(1.0);
  EXPECT_EQ(Data().totalMoney, 1000.0f);
}

TEST_F(GuanKanTest, WithoutAnAdvertNothingIsGranted) {
  engine::sdk::ResetForTests();
  UseAdverts(1.0f, false);
  Data().totalMoney = 10.0f;
  Get<GuanKan>("GuanKan").guankan();
  Get<GuanKan>("GuanKan").jiesuo();
  StepSeconds(4.0);
  EXPECT_EQ(Data().totalMoney, 10.0f);
  EXPECT_TRUE(Slot6().isLock);
}

TEST_F(GuanKanTest, UnlockingOpensTheLinkedSlotForThisLevelOnly) {
  ASSERT_TRUE(Slot6().isLock);
  ASSERT_TRUE(Slot6().lockArea->ActiveSelf());
  ASSERT_TRUE(UnlockShown());
  ASSERT_TRUE(Press("UnlockControl/UnlockButton"));
  StepSeconds(2.3);
  EXPECT_TRUE(Slot6().isLock);
  StepSeconds(0.3);
  EXPECT_FALSE(Slot6().isLock);
  EXPECT_FALSE(Slot6().lockArea->ActiveSelf());
  EXPECT_TRUE(Slot6().IsFree());
  Frames(1);
  EXPECT_FALSE(UnlockShown()) << "no unlock offer for an open slot";

  // Unlocking an open slot keeps it open.
  Get<GuanKan>("GuanKan").jiesuo();
  StepSeconds(3.0);
  EXPECT_FALSE(Slot6().isLock);
  EXPECT_FALSE(Slot6().lockArea->ActiveSelf());

  // A restart locks it again: level 1 has not reached its opening level.
  eng->LoadScene(kGameSceneIndex);
  Frames(2);
  EXPECT_TRUE(Slot6().isLock);
  EXPECT_TRUE(Slot6().lockArea->ActiveSelf());
  EXPECT_TRUE(UnlockShown());
}

TEST_F(GuanKanTest, NoUnlockOfferWhereTheSlotOpenedAtLevelStart) {
  StartLevelAfterWarmUp(8);
  EXPECT_FALSE(Slot6().isLock);
  EXPECT_FALSE(UnlockShown());
}

}  // namespace
}  // namespace Brindle::testing

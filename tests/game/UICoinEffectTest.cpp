// The coin reward effect in the authored scene.
#include <cmath>

#include "ScreenFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/Manager/UIManager.h"
#include "game/UI/UICoinEffect.h"

namespace Brindle::testing {
namespace {

class UICoinEffectTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    StartLevelAfterWarmUp();  // level 1: a reward of 30
    ASSERT_FLOAT_EQ(Data().winMoney, 30.0f);
    Data().totalMoney = 100.0f;
    effect = UICoinEffect::Instance();
    ASSERT_TRUE(effect);
  }
  /// The effect belonged to the scene the test began with: it dies with a load.
  bool Reloaded() { return !effect; }

  engine::Ref<UICoinEffect> effect;
};

TEST_F(UICoinEffectTest, TheAuthoredLayoutIsRecordedBeforeTheFirstFrame) {
  ASSERT_EQ(effect->coinsAmount, 10);
  ASSERT_EQ(effect->initialPos.size(), 10u);
  ASSERT_EQ(effect->initialRotation.size(), 10u);
  const auto* rect = effect->GetTransform().GetChild(3)->Owner().GetComponent<engine::ui::RectTransform>();
  EXPECT_EQ(effect->initialPos[3], rect->AnchoredPosition());
}

TEST(UICoinEffectSetup, ZeroCoinsStandsForTen) {
  engine::Log::SetConsole(false);
  engine::Engine eng;
  eng.RegisterScene(0, "Coins", [](engine::Scene& s) {
    engine::GameObject& o = s.CreateObject("Effect");
    for (int i = 0; i < 12; ++i) s.CreateObject("Coin", &o.GetTransform());
    o.AddComponent<UICoinEffect>();
  });
  eng.LoadSceneNow(0);
  eng.RunFrames(1);
  UICoinEffect* e = eng.ActiveScene().FindObjectOfType<UICoinEffect>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->coinsAmount, 10);
  EXPECT_EQ(e->initialPos.size(), 10u);
  EXPECT_EQ(e->initialRotation.size(), 10u);
  InstanceCaches::ResetAll();
}

TEST_F(UICoinEffectTest, CreditsTheRewardOnceCountingUpAndLoadsSceneZeroTwoSecondsLater) {
  std::vector<engine::Ref<engine::Transform>> coins;
  for (engine::Transform* c : effect->GetTransform().Children()) coins.emplace_back(c);
  effect->CountCoins();
  EXPECT_EQ(effect->GetTransform().ChildCount(), 0u) << "every coin moved under coinBg";
  StepSeconds(0.45);
  EXPECT_EQ(Data().totalMoney, 100.0f) << "the count starts 0.5 s after the start";
  EXPECT_GT(coins[0]->LocalScale().x, 0.5f) << "the first coin has popped up";
  StepSeconds(0.6);
  EXPECT_GT(Data().totalMoney, 100.0f);
  EXPECT_LT(Data().totalMoney, 130.0f);
  EXPECT_EQ(TextOf("MoneyText"), UIManager::WholeNumber(Data().totalMoney)) << "the counter follows every step";
  StepSeconds(0.5);  // 1.55 s: the count is over
  EXPECT_EQ(Data().totalMoney, 130.0f);
  EXPECT_EQ(TextOf("MoneyText"), "130");
  StepSeconds(1.8);  // 3.35 s
  EXPECT_FALSE(Reloaded());
  StepSeconds(0.3);  // 3.65 s
  EXPECT_TRUE(Reloaded());
  EXPECT_EQ(Data().totalMoney, 130.0f) << "the saved record the new scene read holds the credit, once";
  StepSeconds(5.0);
  EXPECT_EQ(Data().totalMoney, 130.0f);
}

TEST_F(UICoinEffectTest, TheAdvertCountCreditsThreeTimesTheReward) {
  effect->CountCoins1();
  StepSeconds(1.6);
  EXPECT_EQ(Data().totalMoney, 190.0f);
}

TEST_F(UICoinEffectTest, CoinsGrantedDuringTheCountAreKept) {
  effect->CountCoins();
  StepSeconds(0.9);
  Data().totalMoney += 500.0f;  // an advert reward arriving mid-count
  StepSeconds(0.7);
  EXPECT_EQ(Data().totalMoney, 630.0f);
}

// A second start finds no coins left (they all sit under coinBg now): it flies
// nothing, but still credits its own reward once and still ends in the scene load.
TEST_F(UICoinEffectTest, ASecondStartWithNoCoinsLeftStillCreditsAndLoads) {
  effect->CountCoins();
  StepSeconds(0.2);
  effect->CountCoins();
  EXPECT_EQ(effect->GetTransform().ChildCount(), 0u);
  StepSeconds(1.6);
  EXPECT_EQ(Data().totalMoney, 160.0f) << "each start credits exactly its reward";
  StepSeconds(2.2);
  EXPECT_TRUE(Reloaded());
  EXPECT_EQ(Data().totalMoney, 160.0f);
}

TEST_F(UICoinEffectTest, TheLoadWaitsRealTimeWhateverTheTimeScale) {
  effect->CountCoins();
  StepSeconds(1.55);
  ASSERT_EQ(Data().totalMoney, 130.0f);
  engine::Time::SetTimeScale(0.1f);
  StepSeconds(1.9);
  EXPECT_FALSE(Reloaded());
  StepSeconds(0.2);
  EXPECT_TRUE(Reloaded());
}

// Coin k pops up on its own 0.1 s step, flies to the counter, turns upright
// and shrinks to nothing, parked under coinBg.
TEST_F(UICoinEffectTest, EachCoinPopsFliesTurnsUprightAndShrinksOnItsStep) {
  std::vector<engine::Ref<engine::Transform>> coins;
  for (engine::Transform* c : effect->GetTransform().Children()) coins.emplace_back(c);
  ASSERT_EQ(coins.size(), 10u);
  const engine::Vec3 target = Obj("MoneyIcon").GetTransform().Position();
  ASSERT_GT(engine::Distance(coins[9]->Position(), target), 10.0f) << "the coins start away from the counter";
  effect->CountCoins();
  for (const auto& coin : coins) EXPECT_EQ(coin->Parent(), &Obj("CoinBg").GetTransform());
  // 0.35 s: coin 0 has popped up, coin 9 (its step begins at 0.9 s) has not.
  StepSeconds(0.35);
  EXPECT_NEAR(coins[0]->LocalScale().x, 1.0f, 0.05f);
  EXPECT_NEAR(coins[9]->LocalScale().x, 0.0f, 1e-4f);
  // 2.3 s: coin 9 has arrived (0.9 + 0.5 + 0.8) and not yet shrunk (from 2.4 s).
  StepSeconds(1.95);
  EXPECT_LT(engine::Distance(coins[9]->Position(), target), 0.5f);
  EXPECT_NEAR(coins[9]->LocalScale().x, 1.0f, 0.05f);
  StepSeconds(0.5);  // 2.8 s: every coin has shrunk
  for (size_t k = 0; k < coins.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(engine::Distance(coins[k]->Position(), target), 0.5f);
    EXPECT_NEAR(coins[k]->LocalScale().x, 0.0f, 1e-4f);
    const engine::Vec3 up = coins[k]->Rotation() * engine::Vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(up.y, 1.0f, 1e-3f) << "turned upright";
  }
}

// With fewer coins the counting still waits 0.5 s of real time and lasts 1 s;
// the icon's pulse waits the coins' steps (0.1 s each) plus 0.8 s more.
TEST_F(UICoinEffectTest, TheCoinCountSetsThePulseButNotTheCounting) {
  struct Case {
    int coins;
    double pulseStart;  // seconds after the start
  };
  for (const Case c : {Case{3, 1.6}, Case{10, 2.3}}) {
    SCOPED_TRACE(c.coins);
    StartLevelAfterWarmUp();
    Data().totalMoney = 100.0f;
    effect = UICoinEffect::Instance();
    ASSERT_TRUE(effect);
    effect->coinsAmount = c.coins;
    engine::Transform& icon = Obj("MoneyIcon").GetTransform();
    effect->CountCoins();
    EXPECT_EQ(effect->GetTransform().ChildCount(), static_cast<size_t>(10 - c.coins));
    double countStart = -1.0, countEnd = -1.0, pulse = -1.0;
    for (int frame = 1; frame <= 180; ++frame) {
      Frames(1);
      const double now = frame / 60.0;
      if (countStart < 0.0 && Data().totalMoney > 100.0f) countStart = now;
      if (countEnd < 0.0 && Data().totalMoney == 130.0f) countEnd = now;
      if (pulse < 0.0 && std::abs(icon.LocalScale().x - 1.0f) > 1e-4f) pulse = now;
    }
    EXPECT_NEAR(countStart, 0.5, 0.04);
    EXPECT_NEAR(countEnd, 1.5, 0.04);
    EXPECT_NEAR(pulse, c.pulseStart, 0.04);
  }
}

TEST_F(UICoinEffectTest, TheMoneyIconPulsesAfterTheCoinsArrive) {
  engine::Transform& icon = Obj("MoneyIcon").GetTransform();
  effect->CountCoins();
  StepSeconds(2.25);  // the pulse runs from about 2.3 s to 2.5 s
  EXPECT_NEAR(icon.LocalScale().x, 1.0f, 1e-4f);
  float peak = 1.0f;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    peak = std::max(peak, icon.LocalScale().x);
  }
  EXPECT_GT(peak, 1.2f);
  EXPECT_NEAR(icon.LocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace Brindle::testing

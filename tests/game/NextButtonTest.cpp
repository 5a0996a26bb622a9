// The level-end buttons in the authored scene: next level, next level after
// an advert, restart.
#include <fstream>
#include <sstream>

#include "ScreenFixture.h"
#include "engine/anim/Animator.h"
#include "engine/sdk/RewardedAds.h"
#include "game/Buttons/NextButton.h"
#include "game/Buttons/NextButton1.h"
#include "game/Manager/SaveManager.h"
#include "game/Manager/UIManager.h"
#include "game/SO/LevelDataSO.h"
#include "game/UI/UICoinEffect.h"

namespace Brindle::testing {
namespace {

constexpr const char* kNext = "WinPanel/Card/NextButton";
constexpr const char* kNext1 = "WinPanel/Card/NextButton1";

class NextButtonTest : public ScreenFixture {
 protected:
  /// Level `level` won: the win panel is open and its buttons have started.
  void Win(int level = 1) {
    StartLevelAfterWarmUp(level);
    EventManager::Broadcast(GameEvent::OnWin);
    Frames(1);
    marker = UIManager::Instance();
  }
  int SavedLevel() {
    std::ifstream in(SaveFile());
    std::stringstream s;
    s << in.rdbuf();
    return engine::Json::parse(s.str()).at("levelCount").get<int>();
  }
  /// An object of the scene the test began with has died: a new scene was loaded.
  bool Reloaded() { return !marker; }
  engine::Ref<UIManager> marker;
};

TEST(NextButtonRules, TheLevelAfterTheLastWrapsToARandomLaterLevel) {
  struct Case {
    int level;
    int table;
    int low;
    int high;  // inclusive
  };
  const Case cases[] = {{1, 40, 2, 2}, {18, 20, 19, 19}, {19, 20, 6, 19}, {25, 20, 6, 19}, {5, 7, 6, 6},
                        // Six or fewer levels have no level from 6 on: the last one is played again.
                        {3, 6, 4, 4}, {5, 6, 6, 6}, {6, 6, 6, 6}, {1, 1, 1, 1}, {1, 0, 1, 1}};
  engine::Random::Seed(3);
  for (const Case& c : cases) {
    for (int draw = 0; draw < 50; ++draw) {
      const int next = NextButton::NextLevel(c.level, c.table);
      EXPECT_GE(next, c.low) << c.level << " of " << c.table;
      EXPECT_LE(next, c.high) << c.level << " of " << c.table;
    }
  }
}

TEST(NextButtonRules, FloatsReadAsLabelsShowThem) {
  EXPECT_EQ(NextButton::FloatText(90.0f), "90");
  EXPECT_EQ(NextButton::FloatText(90.5f), "90.5");
  EXPECT_EQ(NextButton::FloatText(0.0f), "0");
  EXPECT_EQ(NextButton::FloatText(1200.0f), "1200");
}

TEST_F(NextButtonTest, LabelsShowTheRewardAndThreeTimesIt) {
  Win(3);
  EXPECT_EQ(TextOf(std::string(kNext) + "/Reward"), "90");
  EXPECT_EQ(TextOf(std::string(kNext1) + "/Reward"), "270");
  EventManager::Broadcast(GameEvent::OnWin);  // again, at the end of the same level
  EXPECT_EQ(TextOf(std::string(kNext) + "/Reward"), "90");
}

// The first OnWin opens the panel, which enables NextButton inside that very
// broadcast: it is not called by it, and shows the reward from its Start; later
// broadcasts reach it.
TEST_F(NextButtonTest, TheBroadcastThatOpensThePanelMissesItsButtonWhichStillShowsTheReward) {
  StartLevelAfterWarmUp(3);
  const std::string label = std::string(kNext) + "/Reward";
  ASSERT_EQ(TextOf(label), "30") << "the layout's text";
  EventManager::Broadcast(GameEvent::OnWin);
  ASSERT_TRUE(Obj("WinPanel").ActiveSelf());
  EXPECT_EQ(TextOf(label), "30") << "enabled during the broadcast: too late for it";
  Frames(1);
  EXPECT_EQ(TextOf(label), "90") << "written before its first frame";
  Get<engine::ui::Text>(label).text = "";
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(TextOf(label), "90") << "registered for the next broadcasts";
}

TEST_F(NextButtonTest, ATapAdvancesSavesAndRetiresTheButtonThenTheCoinsLoadTheNextLevel) {
  Win(1);
  Data().totalMoney = 100.0f;
  ASSERT_TRUE(Press(kNext));
  EXPECT_EQ(Data().levelCount, 2);
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_FALSE(Get<engine::ui::Button>(kNext).interactable);
  EXPECT_FALSE(Press(kNext)) << "a second tap does nothing";
  EXPECT_EQ(Data().levelCount, 2);
  StepSeconds(0.35);
  EXPECT_NEAR(Obj(kNext).GetTransform().LocalScale().x, 0.0f, 1e-4f);
  StepSeconds(1.3);
  EXPECT_EQ(Data().totalMoney, 130.0f) << "level 1's reward, credited by the coin effect";
  StepSeconds(2.0);
  ASSERT_TRUE(Reloaded());
  EXPECT_EQ(Data().levelCount, 2);
  EXPECT_FLOAT_EQ(Data().winMoney, 60.0f) << "the new scene derives level 2's reward";
  EXPECT_FALSE(Obj("WinPanel").ActiveSelf());
}

// The card's idle animation stops where it is once either next-level button is used.
TEST_F(NextButtonTest, TheAdvanceStopsTheAnimatorOnTheButtonsParent) {
  for (const char* button : {kNext, kNext1}) {
    SCOPED_TRACE(button);
    UseAdverts(0.5f);
    Win(1);
    auto& animator = Obj("WinPanel/Card").AddComponent<engine::Animator>();
    ASSERT_TRUE(animator.Enabled());
    ASSERT_TRUE(Press(button));
    StepSeconds(2.5);  // the advert button advances when its advert closes
    EXPECT_FALSE(animator.Enabled());
    EXPECT_EQ(Data().levelCount, 2);
  }
}

TEST_F(NextButtonTest, AtTheEndOfTheTableTheNextLevelIsARandomOneFromSix) {
  const int table = static_cast<int>(Data().AllSo.LevelDataSO->Levels.size());
  Win(table - 1);
  ASSERT_TRUE(Press(kNext));
  EXPECT_GE(Data().levelCount, 6);
  EXPECT_LT(Data().levelCount, table);
  EXPECT_EQ(SavedLevel(), Data().levelCount);
}

TEST_F(NextButtonTest, TheAdvertButtonAdvancesOnceWhenTheAdvertCloses) {
  UseAdverts(1.0f);
  Win(1);
  Data().totalMoney = 100.0f;
  ASSERT_TRUE(Press(kNext1));
  StepSeconds(0.5);
  ASSERT_TRUE(Press(kNext1));  // a second load and wait; the advert pauses game time, so it ends later
  StepSeconds(1.1);            // the advert is up
  EXPECT_EQ(Data().levelCount, 1);
  EXPECT_TRUE(engine::sdk::RewardedAds::Get().IsShowing());
  StepSeconds(1.0);  // closed 2.5 s after the first tap
  EXPECT_EQ(Data().levelCount, 2);
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_FALSE(Get<engine::ui::Button>(kNext1).interactable);
  StepSeconds(1.0);
  EXPECT_FALSE(engine::sdk::RewardedAds::Get().IsShowing()) << "the second wait shows no advert after the advance";
  StepSeconds(1.0);
  EXPECT_EQ(Data().totalMoney, 190.0f) << "three times level 1's reward, once";
  StepSeconds(2.2);
  EXPECT_TRUE(Reloaded());
  EXPECT_EQ(Data().levelCount, 2);
}

TEST_F(NextButtonTest, TwoPlaysDuringOneAdvertKeepOnlyTheLaterCallback) {
  UseAdverts(1.0f);
  Win(1);
  Data().totalMoney = 100.0f;
  // Both waits end in the same frame: the second play only replaces the callback.
  ASSERT_TRUE(Press(kNext1));
  ASSERT_TRUE(Press(kNext1));
  StepSeconds(3.0);
  EXPECT_EQ(Data().levelCount, 2);
  StepSeconds(2.0);
  EXPECT_EQ(Data().totalMoney, 190.0f);
}

TEST_F(NextButtonTest, WithoutAnAdvertTheAdvertButtonDoesNothingAndStaysUsable) {
  UseAdverts(1.0f, false);
  Win(1);
  ASSERT_TRUE(Press(kNext1));
  StepSeconds(4.0);
  EXPECT_EQ(Data().levelCount, 1);
  EXPECT_FALSE(Reloaded());
  EXPECT_TRUE(Press(kNext1));
}

TEST_F(NextButtonTest, RestartReloadsTheLevelAndKeepsTheRecord) {
  StartLevelAfterWarmUp(4);
  Data().totalMoney = 321.0f;
  StepSeconds(0.2);  // the periodic save writes it, as it would in play
  EventManager::Broadcast(GameEvent::OnLose);
  Frames(1);
  marker = UIManager::Instance();
  ASSERT_TRUE(Obj("LosePanel").ActiveSelf());
  ASSERT_TRUE(Press("LosePanel/Card/RestartButton"));
  Frames(1);
  ASSERT_TRUE(Reloaded());
  EXPECT_FALSE(Obj("LosePanel").ActiveSelf());
  EXPECT_EQ(Data().levelCount, 4);
  EXPECT_EQ(Data().totalMoney, 321.0f);
}

}  // namespace
}  // namespace Brindle::testing

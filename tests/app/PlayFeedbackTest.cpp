// brindle::PlayFeedback on the real game scene: each change a player makes
// or meets asks for its sound once, a fresh level starts quiet, and the freeze
// countdown runs from the freeze joker's press and only for it.
#include "app/observers/PlayFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/observers/LevelWatch.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "game/Buttons/JokerButtons/TimeJoker.h"
#include "game/GuanKan/GuanKan.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/EventManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"
#include "game/SceneFixture.h"

namespace brindle {
namespace {

using Cues = std::vector<std::string>;

class PlayFeedbackTest : public Brindle::testing::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    LoadGame();
    watch = &eng->ActiveScene().CreateObject("LevelWatch").AddComponent<LevelWatch>();
    Frames(2);
  }
  Cues Observe(double realSeconds = 1.0 / 60.0) {
    Brindle::GameView view;
    view.Build();
    feedback.Observe(eng->ActiveScene(), watch, view, realSeconds);
    return feedback.Cues();
  }
  PlayFeedback feedback;
  LevelWatch* watch = nullptr;
};

TEST_F(PlayFeedbackTest, AFreshLevelIsQuietThenEachChangeAsksForItsSoundOnce) {
  Brindle::JokerDataSO* hint = Data().AllJokerButtonSO.HintJokerDataSO;
  ASSERT_NE(hint, nullptr);
  // The level's own counts are where it starts from, not news.
  EXPECT_EQ(Observe(), Cues{});
  const Brindle::Level* level = Data().AllSo.LevelDataSO->LevelFor(Data().levelCount);
  ASSERT_NE(level, nullptr);
  int customers = 0;
  for (const auto& group : level->LevelStickmanProperty) customers += group.StickManCount;
  EXPECT_EQ(feedback.Status().customers, customers);
  EXPECT_EQ(feedback.Status().served, 0);

  struct Step {
    const char* what;
    std::function<void()> act;
    double realSeconds;
    Cues expected;
  };
  const Step steps[] = {
      {"coins counted", [&] { Data().totalMoney += 10.0f; }, 0.1, {"coin"}},
      {"the next coin too soon after", [&] { Data().totalMoney += 10.0f; }, 1.0 / 60.0, {}},
      {"the next coin after the gap", [&] { Data().totalMoney += 10.0f; }, 0.1, {"coin"}},
      {"a joker used", [&] { hint->SetJokerCount(hint->JokerCount() - 1); }, 0.1, {"joker"}},
      {"jokers bought",
       [&] {
         hint->SetJokerCount(hint->JokerCount() + 3);
         Data().totalMoney -= 20.0f;
       },
       0.1,
       {"purchase"}},
      {"a customer served", [] { Brindle::EventManager::Broadcast(Brindle::GameEvent::OnBaggageReceiving); }, 0.1,
       {"serve"}},
      {"the level won", [] { Brindle::EventManager::Broadcast(Brindle::GameEvent::OnWin); }, 0.1, {"win"}},
      {"won again (every served customer repeats it)",
       [] { Brindle::EventManager::Broadcast(Brindle::GameEvent::OnWin); }, 0.1, {}},
      {"nothing new", [] {}, 0.1, {}},
  };
  for (const Step& step : steps) {
    const float before = Data().totalMoney;
    step.act();
    EXPECT_EQ(Observe(step.realSeconds), step.expected) << step.what;
    EXPECT_FLOAT_EQ(feedback.Status().coinsGained, std::max(0.0f, Data().totalMoney - before)) << step.what;
  }
  EXPECT_EQ(feedback.Status().served, 1);
  EXPECT_EQ(feedback.Status().outcome, 1);

  // The scene loaded again (a restart): a new LevelWatch, and its counts are the new starting point.
  LoadGame();
  watch = &eng->ActiveScene().CreateObject("LevelWatch").AddComponent<LevelWatch>();
  Frames(2);
  Data().totalMoney += 100.0f;
  EXPECT_EQ(Observe(1.0), Cues{}) << "the first look at a new level plays nothing";
  EXPECT_EQ(feedback.Status().outcome, 0);
}

TEST_F(PlayFeedbackTest, TheFreezeCountsDownFromThePressAndOnlyForTheFreezeJoker) {
  Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance();
  ASSERT_NE(belt, nullptr);
  ASSERT_FALSE(belt->allConveyor.empty());
  Observe();
  ASSERT_FALSE(feedback.Status().frozen);
  EXPECT_TRUE(feedback.Status().hasBelt);

  // A belt stopped by something else shows no countdown.
  auto setSpeed = [&](float speed) {
    for (const auto& segment : belt->allConveyor) {
      if (segment) segment->GetComponent<engine::spline::SplineFollower>()->followSpeed = speed;
    }
  };
  setSpeed(0.0f);
  Observe();
  EXPECT_FALSE(feedback.Status().frozen);
  setSpeed(1.0f);
  Observe();

  auto* joker = eng->ActiveScene().FindObjectOfType<Brindle::TimeJoker>();
  ASSERT_NE(joker, nullptr);
  auto* button = joker->GetComponent<engine::ui::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_GT(Data().AllJokerButtonSO.TimeJokerDataSO->JokerCount(), 0);
  ASSERT_TRUE(button->Click());
  Cues cues = Observe(0.0);
  EXPECT_NE(std::find(cues.begin(), cues.end(), "joker"), cues.end());
  ASSERT_TRUE(feedback.Status().frozen);
  EXPECT_FLOAT_EQ(feedback.Status().freezeLeft, PlayFeedback::kFreezeSeconds);
  Frames(60);
  Observe(1.0);
  EXPECT_TRUE(feedback.Status().frozen);
  EXPECT_NEAR(feedback.Status().freezeLeft, PlayFeedback::kFreezeSeconds - 1.0f, 1e-4f);
  // The belt runs again three seconds of real time after the press: the countdown is gone.
  Frames(2 * 60 + 10);
  Observe(2.0);
  EXPECT_FALSE(feedback.Status().frozen);
  EXPECT_FLOAT_EQ(feedback.Status().freezeLeft, 0.0f);
}

}  // namespace
}  // namespace brindle

namespace brindle {
namespace {

TEST_F(PlayFeedbackTest, AnAdvertAskedForSpinsUntilItShowsOrIsGivenUp) {
  auto* rewards = eng->ActiveScene().FindObjectOfType<GuanKan>();
  ASSERT_NE(rewards, nullptr) << "the scene has the advert rewards";
  Observe();
  EXPECT_FALSE(feedback.Status().advertBusy);
  rewards->guankan();
  Observe();
  EXPECT_TRUE(feedback.Status().advertBusy) << "the wait before the advert is not silent";
  Observe(1.0);
  EXPECT_TRUE(feedback.Status().advertBusy);
  // No platform here, so no advert ever comes: the spinner does not turn for ever.
  Observe(PlayFeedback::kAdvertWaitSeconds);
  EXPECT_FALSE(feedback.Status().advertBusy);
  EXPECT_FALSE(feedback.Status().advertShowing);
}

}  // namespace
}  // namespace brindle

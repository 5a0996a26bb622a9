#include "game/Manager/GameManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "game/Manager/SaveManager.h"

namespace Brindle {
namespace {

class GameManagerTest : public testing::GameFixture {
 protected:
  engine::Json SavedJson() {
    auto text = engine::ReadFile(SaveFile());
    if (!text) return engine::Json();
    auto json = engine::ParseJson(*text);
    return json ? *json : engine::Json();
  }
};

TEST_F(GameManagerTest, SceneStartsWithTheGameManagerFirstAndLinksTheRecord) {
  LoadGame();
  ASSERT_GE(Scene().ObjectCount(), 2u);
  EXPECT_EQ(Scene().Objects()[0]->Name(), "GameManager");
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->data, Assets::Data());
}

TEST_F(GameManagerTest, FirstRunFileHoldsShippedValuesUntilTheFirstPeriodicSave) {
  Data().ResetData();
  LoadGame();
  // Written at creation, before the reward is derived.
  engine::Json first = SavedJson();
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["winMoney"], 0.0);
  EXPECT_EQ(first["levelCount"], 1);
  EXPECT_EQ(Data().winMoney, 30.0f);
  // The first periodic save comes 1 s of game time after the first frame: the
  // first frame runs at scale 1, the next three at 20 bring 1 s more.
  Frames(3);
  EXPECT_EQ(SavedJson()["winMoney"], 0.0);
  Frames(1);
  EXPECT_EQ(SavedJson()["winMoney"], 30.0);
}

TEST_F(GameManagerTest, SavedValuesReplaceAResetRecordAndTheRewardFollowsTheSavedLevel) {
  Data().ResetData();
  {
    std::ofstream out(SaveFile());
    out << "{\"totalMoney\":500,\"levelCount\":3,\"winMoney\":12}";
  }
  LoadGame();
  EXPECT_EQ(Data().totalMoney, 500.0f);
  EXPECT_EQ(Data().levelCount, 3);
  EXPECT_EQ(Data().winMoney, 90.0f);
}

TEST_F(GameManagerTest, WarmUpRunsAtTwentyTimesForTwentyGameSeconds) {
  LoadGame();
  Frames(1);
  EXPECT_EQ(engine::Time::TimeScale(), 20.0f);
  // 20 s of game time at 20 × is one real second: 60 frames.
  Frames(55);
  EXPECT_EQ(engine::Time::TimeScale(), 20.0f);
  Frames(10);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  Frames(120);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, PeriodicSaveFollowsChangesToTheRecord) {
  LoadGame();
  Frames(5);
  Data().totalMoney = 321.0f;
  Frames(2);  // 0.1 s of game time passes within a frame at scale 20
  EXPECT_EQ(SavedJson()["totalMoney"], 321.0);
}

TEST_F(GameManagerTest, ReloadReadsTheRecordAgainAndRestartsTheWarmUp) {
  LoadGame();
  Frames(80);
  ASSERT_EQ(engine::Time::TimeScale(), 1.0f);
  Data().levelCount = 4;
  SaveManager::SaveData(&Data());
  eng->LoadScene(kGameSceneIndex);
  Frames(2);
  EXPECT_EQ(Data().winMoney, 120.0f);
  EXPECT_EQ(engine::Time::TimeScale(), 20.0f);
  EXPECT_NE(GameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Brindle

/*
 * Checks the limits on a joker's stored count and price level, and the reset of the whole game
 * record. Values out of range are written through the setters, which must leave the old value
 * standing. SetAuthored is used where a test needs a state that the setters would refuse.
 */
#include "game/SO/JokerData/JokerDataSO.h"

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/Data/GameData.h"

namespace Brindle {
namespace {

using JokerDataSOTest = testing::GameFixture;

TEST_F(JokerDataSOTest, CountIgnoresNegativeValues) {
  JokerDataSO joker;
  joker.SetJokerCount(4);
  struct Case {
    int write;
    int expected;
  };
  // The cases share one joker, so each expected value builds on the one before: the last write,
  // -100, must leave the 7 of the case before it.
  for (const Case c : {Case{-1, 4}, Case{0, 0}, Case{7, 7}, Case{-100, 7}}) {
    joker.SetJokerCount(c.write);
    EXPECT_EQ(joker.JokerCount(), c.expected) << c.write;
  }
}

TEST_F(JokerDataSOTest, PriceLevelStaysInsideThePriceList) {
  JokerDataSO joker;
  joker.PriceList = {100, 200, 300};
  struct Case {
    int write;
    int expected;
  };
  // With three prices the valid levels are 0 to 2. Writing -1 after 1 leaves 1, so a bad value is
  // ignored and not moved to the nearest valid one.
  for (const Case c : {Case{2, 2}, Case{3, 2}, Case{1, 1}, Case{-1, 1}, Case{0, 0}}) {
    joker.SetPriceLevel(c.write);
    EXPECT_EQ(joker.PriceLevel(), c.expected) << c.write;
  }
  joker.SetPriceLevel(2);
  EXPECT_EQ(joker.CurrentPrice(), 300);
  // Repeated increments stop at the last price.
  for (int i = 0; i < 5; ++i) joker.SetPriceLevel(joker.PriceLevel() + 1);
  EXPECT_EQ(joker.PriceLevel(), 2);
}

TEST_F(JokerDataSOTest, ResetDataClearsCountAndLevel) {
  JokerDataSO joker;
  joker.PriceList = {10, 20};
  joker.SetAuthored(5, 1);
  joker.ResetData();
  EXPECT_EQ(joker.JokerCount(), 0);
  EXPECT_EQ(joker.PriceLevel(), 0);
}

TEST_F(JokerDataSOTest, ResetDataWithAnEmptyPriceListKeepsTheLevel) {
  JokerDataSO joker;
  // Level 2 lies outside an empty list, which SetAuthored allows. No level is valid there, not
  // even 0, so the reset cannot change it, and the price reads 0.
  joker.SetAuthored(3, 2);
  joker.ResetData();
  EXPECT_EQ(joker.JokerCount(), 0);
  EXPECT_EQ(joker.PriceLevel(), 2);
  EXPECT_EQ(joker.CurrentPrice(), 0);
}

TEST_F(JokerDataSOTest, AuthoredRecordsHaveRisingPricesAndGameDataResetsAllFour) {
  for (auto name : Assets::kJokerNames) {
    JokerDataSO* joker = Assets::Joker(name);
    ASSERT_NE(joker, nullptr) << name;
    ASSERT_GE(joker->PriceList.size(), 3u) << name;
    for (size_t i = 1; i < joker->PriceList.size(); ++i) EXPECT_GT(joker->PriceList[i], joker->PriceList[i - 1]);
    joker->SetJokerCount(9);
    // Level 1 differs from the reset value and is inside each list, so the zeros below can only
    // come from ResetData.
    joker->SetPriceLevel(1);
  }
  Data().totalMoney = 55;
  Data().levelCount = 7;
  Data().conveyorSpeed = 3;
  Data().ResetData();
  EXPECT_EQ(Data().totalMoney, 0.0f);
  EXPECT_EQ(Data().levelCount, 1);
  EXPECT_EQ(Data().winMoney, 0.0f);
  EXPECT_EQ(Data().conveyorSpeed, 1.0f);
  for (auto name : Assets::kJokerNames) {
    EXPECT_EQ(Assets::Joker(name)->JokerCount(), 0) << name;
    EXPECT_EQ(Assets::Joker(name)->PriceLevel(), 0) << name;
  }
  Data().FullSource();
  EXPECT_EQ(Data().totalMoney, 10000.0f);
}

}  // namespace
}  // namespace Brindle

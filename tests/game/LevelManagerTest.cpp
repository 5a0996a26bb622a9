/*
 * Checks how a level's customer groups become the queues that feed the game: customers, the items
 * they need, and fillers. SetLevel writes the groups into the level table, Built creates a manager
 * and fills its queues at once, and the tests compare order, counts and sizes. The queues draw
 * from the shared random generator, so a test that needs a known result seeds it directly before
 * building. The last test goes through the normal start instead and follows the spawn timing frame
 * by frame.
 */
#include "game/Manager/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "BeltTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/SO/LevelDataSO.h"

namespace Brindle {
namespace {

using Kinds = std::vector<BaggageType>;
using Groups = std::vector<LevelStickmanProperty>;

class LevelManagerTest : public testing::BeltTestScene {
 protected:
  /// Makes `groups` the record of level `levelCount` and plays that level.
  void SetLevel(int levelCount, const Groups& groups) {
    auto& levels = Assets::LevelData()->Levels;
    // The table is only ever lengthened, so the levels already in it stay. Levels count from 1 and
    // the list from 0, so level 5 is entry 4.
    if (static_cast<int>(levels.size()) < levelCount) levels.resize(static_cast<size_t>(levelCount));
    levels[static_cast<size_t>(levelCount - 1)].LevelStickmanProperty = groups;
    Data().levelCount = levelCount;
  }

  // Fills the queues by a direct call, without waiting for a frame. The draws therefore follow
  // straight after the caller's seed.
  LevelManager& Built() {
    LevelManager& level = MakeLevelManager();
    level.CreateStickmanList();
    return level;
  }

  // Compares contents without regard to order: a shuffle may move entries but must not add, lose
  // or change one.
  static std::map<BaggageType, int> Histogram(const Kinds& kinds) {
    std::map<BaggageType, int> h;
    for (BaggageType k : kinds) ++h[k];
    return h;
  }

  static const Groups kBurgerCake;
};

const Groups LevelManagerTest::kBurgerCake = {{BaggageType::Burger, 2}, {BaggageType::Cake, 1}};

TEST_F(LevelManagerTest, FirstLevelKeepsTheGroupOrder) {
  SetLevel(1, kBurgerCake);
  LevelManager& level = Built();
  EXPECT_EQ(level.stickmanList, (Kinds{BaggageType::Burger, BaggageType::Burger, BaggageType::Cake}));
  // Each customer needs three items: two Burger customers give 6 Burgers, one Cake customer gives
  // 3 Cakes. Level 1 keeps both queues in the order of the groups.
  Kinds items(6, BaggageType::Burger);
  items.insert(items.end(), 3, BaggageType::Cake);
  EXPECT_EQ(level.baggageList, items);
  EXPECT_EQ(level.otherBaggageList.size(), 100u);
}

TEST_F(LevelManagerTest, FillerQueueHoldsOnlyFoodKinds) {
  SetLevel(1, kBurgerCake);
  LevelManager& level = Built();
  for (BaggageType k : level.otherBaggageList) {
    EXPECT_TRUE(IsItemKind(k)) << static_cast<int>(k);
  }
  // 100 uniform draws over sixteen kinds: the extremes of the range do occur.
  EXPECT_NE(std::find(level.otherBaggageList.begin(), level.otherBaggageList.end(), BaggageType::Burger),
            level.otherBaggageList.end());
  // The chance that one given kind is missing from 100 draws is (15/16)^100, about 0.16 percent.
  EXPECT_NE(std::find(level.otherBaggageList.begin(), level.otherBaggageList.end(), BaggageType::Taco),
            level.otherBaggageList.end());
}

TEST_F(LevelManagerTest, LaterLevelShufflesCustomersButNotAShortItemQueue) {
  // Many customers of distinct kinds, so a shuffle is visible; 3 × 3 items keep k = 0.
  SetLevel(2, {{BaggageType::Burger, 1}, {BaggageType::Cake, 1}, {BaggageType::Cookies, 1}});
  const Kinds authored = {BaggageType::Burger, BaggageType::Cake, BaggageType::Cookies};
  bool shuffledOnce = false;
  // Several seeds are tried because a shuffle can end where it began: for three entries, 4 of the
  // 27 possible draw sequences do.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    engine::Random::Seed(seed);
    LevelManager& level = Built();
    EXPECT_EQ(Histogram(level.stickmanList), Histogram(authored));
    Kinds items;
    for (BaggageType k : authored) items.insert(items.end(), 3, k);
    // Only a tenth of the item queue takes part in the shuffle, rounded down, and a tenth of nine
    // is 0.
    EXPECT_EQ(level.baggageList, items) << "nine items: k = 0, the group order stays";
    if (level.stickmanList != authored) shuffledOnce = true;
    engine::Destroy(level.Owner());
    // Lets the destroyed manager go before the next turn creates its successor.
    Frames(1);
  }
  EXPECT_TRUE(shuffledOnce);
}

TEST_F(LevelManagerTest, CustomerShuffleSwapsEachPlaceWithOneDrawnFromTheWholeQueue) {
  // Distinct kinds, so every swap shows. The shared generator gives the filler
  // draws first, then one draw over the whole queue per position.
  const Kinds authored = {BaggageType::Burger, BaggageType::Cake, BaggageType::Cookies, BaggageType::Donut,
                          BaggageType::French};
  Groups groups;
  for (BaggageType k : authored) groups.push_back({k, 1});
  SetLevel(4, groups);
  for (uint64_t seed : {3u, 17u, 2024u}) {
    engine::Random::Seed(seed);
    Kinds expected = authored;
    // Uses up the draws that the fillers take, so the generator stands where the customer shuffle
    // begins. The upper bound is exclusive: 1 to 16 are the sixteen kinds. Another number of
    // fillers, or another order of building, would shift every later draw.
    for (int i = 0; i < 100; ++i) engine::Random::Range(1, 17);
    for (size_t i = 0; i < expected.size(); ++i) {
      // The partner comes from the whole queue, including places already passed and the place
      // itself. Drawing only from the rest would be the usual shuffle, but it gives other queues
      // for the same seed and fails here.
      std::swap(expected[i], expected[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(expected.size())))]);
    }
    // Seeded again, so the manager meets the same draws that the expected order was worked out
    // from.
    engine::Random::Seed(seed);
    LevelManager& level = Built();
    EXPECT_EQ(level.stickmanList, expected) << seed;
    engine::Destroy(level.Owner());
    Frames(1);
  }
}

TEST_F(LevelManagerTest, LongItemQueueShufflesOnlyItsFirstTenth) {
  // 40 customers cycling through the sixteen kinds: 120 items, k = 12.
  Groups groups;
  // 40 customers go twice round the sixteen kinds and then through the first eight again: those
  // eight get 9 items each and the others 6, which makes 72 + 48 = 120.
  for (int i = 0; i < 40; ++i) groups.push_back({kAllBaggageKinds[static_cast<size_t>(i % 16)], 1});
  SetLevel(5, groups);
  Kinds authored;
  for (const auto& g : groups) authored.insert(authored.end(), 3, g.StickManType);

  bool firstTenthMixed = false;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    engine::Random::Seed(seed);
    LevelManager& level = Built();
    ASSERT_EQ(level.baggageList.size(), 120u);
    EXPECT_EQ(Histogram(level.baggageList), Histogram(authored));
    // Each of the 12 swaps moves at most one entry into the later positions.
    int movedLater = 0;
    for (size_t i = 12; i < authored.size(); ++i) movedLater += level.baggageList[i] != authored[i] ? 1 : 0;
    EXPECT_LE(movedLater, 12) << seed;
    // Looks only at the first twelve positions. One seed that changes them is enough, since a
    // single shuffle may leave them as they were.
    if (!std::equal(authored.begin(), authored.begin() + 12, level.baggageList.begin())) firstTenthMixed = true;
    EXPECT_EQ(level.stickmanList.size(), 40u);
    engine::Destroy(level.Owner());
    Frames(1);
  }
  EXPECT_TRUE(firstTenthMixed);
}

TEST_F(LevelManagerTest, OneSeedReplaysTheSameQueues) {
  Groups groups;
  for (int i = 0; i < 40; ++i) groups.push_back({kAllBaggageKinds[static_cast<size_t>(i % 16)], 1});
  SetLevel(7, groups);
  engine::Random::Seed(99);
  LevelManager& a = Built();
  // The generator is set back just before the second build, because the first one has used up
  // draws and would otherwise push the second onto different values.
  engine::Random::Seed(99);
  LevelManager& b = Built();
  EXPECT_EQ(a.stickmanList, b.stickmanList);
  EXPECT_EQ(a.baggageList, b.baggageList);
  EXPECT_EQ(a.otherBaggageList, b.otherBaggageList);
  engine::Random::Seed(100);
  LevelManager& c = Built();
  // The fillers are compared because all 100 are drawn at random, so another seed is all but
  // certain to show in them.
  EXPECT_NE(a.otherBaggageList, c.otherBaggageList);
}

TEST_F(LevelManagerTest, LevelWithoutGroupsStillHasFiller) {
  // Fillers do not depend on the groups, so even a level without customers has something to put on
  // the belt.
  SetLevel(3, {});
  LevelManager& level = Built();
  EXPECT_TRUE(level.stickmanList.empty());
  EXPECT_TRUE(level.baggageList.empty());
  EXPECT_EQ(level.otherBaggageList.size(), 100u);
}

TEST_F(LevelManagerTest, LevelOutsideTheTableBringsNoCustomers) {
  // Five past the last level, so there is no entry to read. The manager must log this and carry on
  // with fillers alone.
  Data().levelCount = static_cast<int>(Assets::LevelData()->Levels.size()) + 5;
  LevelManager& level = Built();
  EXPECT_TRUE(level.stickmanList.empty());
  EXPECT_TRUE(level.baggageList.empty());
  EXPECT_EQ(level.otherBaggageList.size(), 100u);
  EXPECT_TRUE(engine::Log::Contains("is not in the level table"));
}

TEST_F(LevelManagerTest, EditorLinkWinsOverTheGameManagersRecord) {
  SetLevel(1, kBurgerCake);
  // A copy, so raising its level to 2 leaves the game's own record at level 1. The two records
  // then lead to different customers, and the result shows which one was read.
  GameData other = Data();
  other.levelCount = 2;
  // Written directly, without SetLevel's lengthening, so the table must already hold at least two
  // levels.
  Assets::LevelData()->Levels[1].LevelStickmanProperty = {{BaggageType::Pie, 4}};
  LevelManager& level = MakeLevelManager();
  // Linked before the queues are built, since CreateStickmanList is where the record is read.
  level.gameData = &other;
  level.CreateStickmanList();
  EXPECT_EQ(level.stickmanList, Kinds(4, BaggageType::Pie));
}

TEST_F(LevelManagerTest, StartBuildsTheQueuesAndSchedulesBothSpawns) {
  SetLevel(1, kBurgerCake);
  MakeItemTemplate(BaggageType::Burger);
  MakeItemTemplate(BaggageType::Cake);
  // The remaining kinds get templates as well, so a spawn finds one whatever kind it is given.
  for (BaggageType k : kAllBaggageKinds) {
    if (k != BaggageType::Burger && k != BaggageType::Cake) MakeItemTemplate(k);
  }
  ConveyorBelt& belt = MakeBelt();
  auto& level = Scene().CreateObject("LevelManager").AddComponent<LevelManager>();
  // At 100 the belt is fed from the level's own items and not from the fillers, so the item queue
  // shrinks with the spawn. It is set before the first frame, in which the manager starts.
  level.mainBaggageRatio = 100;
  Frames(1);
  EXPECT_EQ(level.stickmanList.size(), 3u);
  EXPECT_TRUE(level.IsInvoking("SpawnStickman"));
  EXPECT_TRUE(level.IsInvoking("SpawnBaggage"));
  // The first belt spawn comes 0.5 s of game time after the start, then every 0.5 s.
  Frames(28);
  // Just short of 0.5 s, so nothing may be on the ramp yet; the next three frames cross that mark.
  EXPECT_TRUE(belt.allRampBaggage.empty());
  Frames(3);
  ASSERT_EQ(belt.allRampBaggage.size(), 1u);
  // Three customers bring 9 items, and the first spawn has taken one.
  EXPECT_EQ(level.baggageList.size(), 8u);
  Frames(30);
  EXPECT_EQ(belt.allRampBaggage.size(), 2u);
}

}  // namespace
}  // namespace Brindle

/*
 * Checks how AIManager opens customer rows by level, hands out places, reports the kinds wanted at
 * the front, closes up a row and spawns from the queue. The rule cases build a small scene with
 * BuildRows, assign customers to places by hand and read the places back, so the answers rest on
 * that assignment alone. The spawn cases first make the asset templates into full customers, then
 * let SpawnAI take kinds from the level's queue. The last case loads the authored scene instead
 * and also looks at the lock on the last slot.
 */
#include "LevelPlayFixture.h"
#include "SceneFixture.h"

#include "game/AI/CustomerAnimation.h"
#include "game/Data/Assets.h"
#include "game/SO/AISO.h"

namespace Brindle::testing {
namespace {

using Kinds = std::vector<BaggageType>;
constexpr BaggageType kNone = BaggageType::None;

class AIManagerTest : public LevelPlayFixture {
 protected:
  // `rows` is how many row objects the scene gets, not how many open: BuildRows(1) makes three,
  // and the level opens one of them.
  void BuildRows(int level, int rows = 3, int places = 3) {
    LevelPlayDesc desc;
    desc.level = level;
    desc.rowCount = rows;
    desc.placesPerRow = places;
    Build(desc);
  }

  engine::GameObject& RowObj(size_t i) { return *ai->allRowObj.at(i); }
  // Indexes allRowObj, which also holds the closed rows; allRow has the open ones alone.
  bool RowCoverShown(size_t i) { return RowObj(i).GetComponent<AIRowControl>()->lockArea->ActiveSelf(); }
};

// `open` is the expected size of allRow: what the level allows, capped by the rows the scene has.
struct RowsCase {
  int level;
  int rowsInScene;
  size_t open;
};

TEST_F(AIManagerTest, OpensRowsByLevelAndCoversTheRest) {
  // Level 1 opens one row, 2 and 3 open two, 4 and 12 open three. Level 0 still opens one. {4, 2,
  // 2} and {3, 1, 1} are capped by the scene, and {5, 0, 0} must cope with no rows.
  const RowsCase cases[] = {{1, 3, 1}, {2, 3, 2}, {3, 3, 2}, {4, 3, 3}, {12, 3, 3},
                            {0, 3, 1}, {4, 2, 2}, {3, 1, 1}, {5, 0, 0}};
  for (const RowsCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.rowsInScene) + " rows");
    BuildRows(c.level, c.rowsInScene);
    ASSERT_EQ(ai->allRow.size(), c.open);
    for (size_t i = 0; i < static_cast<size_t>(c.rowsInScene); ++i) {
      // Runs over closed rows too: at level 2 with three rows, covers 0 and 1 are off and cover 2
      // is on.
      EXPECT_EQ(RowCoverShown(i), i >= c.open) << "row " << i;
      if (i < c.open) {
        EXPECT_EQ(ai->allRow[i].Get(), RowObj(i).GetComponent<AIRowControl>());
      }
    }
  }
}

TEST_F(AIManagerTest, RowObjectWithoutRowComponentIsSkipped) {
  BuildRows(4, 2);
  // Add a bare third row object after the fact and reopen.
  ai->allRow.clear();
  // The bare object goes in front, so the two real rows are found only if Awake carries on past
  // it. allRow was emptied first, so the count of 2 comes from this Awake alone.
  ai->allRowObj.insert(ai->allRowObj.begin(), Scene().CreateObject("NotARow"));
  ai->Awake();
  EXPECT_EQ(ai->allRow.size(), 2u);
}

TEST_F(AIManagerTest, ClaimsFillFrontPlacesFirstRowByRow) {
  BuildRows(2, 2, 3);
  // Place index counts before row: both fronts go first, then both second places, then both third
  // ones.
  const std::pair<size_t, size_t> expected[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
  for (const auto& [row, index] : expected) {
    AIRowSlot* place = ai->AvailableSlot();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place, &Place(row, index)) << "row " << row << " place " << index;
    AIStateManager& customer = MakeCustomer(kB);
    customer.SetAIRowTarget(*place);
  }
  EXPECT_EQ(ai->AvailableSlot(), nullptr);
}

TEST_F(AIManagerTest, UnequalRowsStillHandOutEveryPlace) {
  BuildRows(2, 2, 3);
  // Row 0 keeps three places, so 3 + 2 = 5. Stopping at the shorter row would give 4, and using
  // row 0's length for both would run past the end of row 1.
  ai->allRow[1]->AIRowSlots.pop_back();  // row 1 has two places
  int claimed = 0;
  while (AIRowSlot* place = ai->AvailableSlot()) {
    // The assignment is what ends the loop: without it AvailableSlot would keep finding a free
    // place.
    MakeCustomer(kB).SetAIRowTarget(*place);
    ++claimed;
  }
  EXPECT_EQ(claimed, 5);
}

TEST_F(AIManagerTest, IsAllSlotNullOnlyWhenNoPlaceIsAssigned) {
  BuildRows(4);
  EXPECT_TRUE(ai->IsAllSlotNull());
  // The last place of the last row, which a scan that stops early would miss.
  MakeCustomer(kC).SetAIRowTarget(Place(2, 2));
  EXPECT_FALSE(ai->IsAllSlotNull());
  // The customer itself stays in the scene; the answer comes from the places.
  Place(2, 2).ClearSlot();
  EXPECT_TRUE(ai->IsAllSlotNull());

  BuildRows(5, 0);  // nothing to visit
  EXPECT_TRUE(ai->IsAllSlotNull());
  EXPECT_EQ(ai->AvailableSlot(), nullptr);
  EXPECT_TRUE(ai->FrontAITypes().empty());
}

TEST_F(AIManagerTest, FrontKindsReportFreeMiddleFrontAsNone) {
  BuildRows(4);
  MakeCustomer(kB).SetAIRowTarget(Place(0, 0));
  MakeCustomer(kC).SetAIRowTarget(Place(1, 1));  // not at the front
  MakeCustomer(kD).SetAIRowTarget(Place(2, 0));
  // One entry per open row, in row order. Row 1 has a free front, so it gives None, not the kC
  // standing behind it.
  EXPECT_EQ(ai->FrontAITypes(), (Kinds{kB, kNone, kD}));
  EXPECT_TRUE(ai->CanMerge(kB));
  EXPECT_TRUE(ai->CanMerge(kD));
  EXPECT_FALSE(ai->CanMerge(kC)) << "only front customers can be served";
  // None is in the front list just above, so CanMerge has to refuse it explicitly; a plain search
  // would find it.
  EXPECT_FALSE(ai->CanMerge(kNone));
}

TEST_F(AIManagerTest, AvailableAIPrefersTheLowerRow) {
  BuildRows(4);
  AIStateManager& first = MakeCustomer(kB);
  first.SetAIRowTarget(Place(0, 0));
  MakeCustomer(kC).SetAIRowTarget(Place(1, 0));
  MakeCustomer(kB).SetAIRowTarget(Place(2, 0));
  EXPECT_EQ(ai->AvailableAI(kB), &first);
  EXPECT_EQ(ai->AvailableAI(kD), nullptr);
  EXPECT_EQ(ai->AvailableAI(kNone), nullptr);
  EXPECT_TRUE(ai->allRow[0]->CanBaggageMerge(kB));
  EXPECT_FALSE(ai->allRow[1]->CanBaggageMerge(kB));
}

TEST_F(AIManagerTest, RowWithAssignedFrontIsLeftAsIs) {
  BuildRows(1);
  AIStateManager& a = MakeCustomer(kB);
  a.SetAIRowTarget(Place(0, 0));
  Place(0, 2).SetAI(MakeCustomer(kC));  // a gap behind; the front holds
  // A row closes up when its front place is free. Here place 0 is taken, so the customer at 2
  // stays there although 1 is empty.
  ai->UpdateRow();
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &a);
  EXPECT_TRUE(Place(0, 1).IsFree());
  EXPECT_EQ(Place(0, 2).AIType, kC);
}

TEST_F(AIManagerTest, RowClosesUpKeepingOrderAndEveryoneWalks) {
  BuildRows(1);
  Frames(1);
  AIStateManager& a = MakeCustomer(kB, Place(0, 1).GetTransform().Position());
  AIStateManager& b = MakeCustomer(kC, Place(0, 2).GetTransform().Position());
  // Assigned before the next frame, because a customer that starts without a place claims the
  // first free one, which would be the front here.
  a.SetAIRowTarget(Place(0, 1));
  b.SetAIRowTarget(Place(0, 2));
  Frames(3);  // both started, standing at their places
  ASSERT_EQ(a.currentState, &a.AI_Idle);
  ASSERT_EQ(b.currentState, &b.AI_Idle);

  ai->UpdateRow();
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &a);
  EXPECT_EQ(Place(0, 0).AIType, kB);
  EXPECT_EQ(Place(0, 1).CurrentAI.Get(), &b);
  EXPECT_EQ(Place(0, 1).AIType, kC);
  EXPECT_TRUE(Place(0, 2).IsFree());
  // A freed place must also let go of its customer, not just report itself free.
  EXPECT_FALSE(Place(0, 2).CurrentAI);
  for (AIStateManager* c : {&a, &b}) {
    EXPECT_EQ(c->currentState, &c->AI_Move);
    EXPECT_TRUE(c->GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk));
  }
  EXPECT_EQ(a.targetTransform.Get(), &Place(0, 0).GetTransform());
  EXPECT_EQ(b.targetTransform.Get(), &Place(0, 1).GetTransform());
  // UpdateRow sets the new destination itself; no frame has run since the call.
  EXPECT_NEAR(engine::Distance(a.Agent()->Destination(), Place(0, 0).GetTransform().Position()), 0.0f, 1e-5f);

  Frames(30);
  EXPECT_NEAR(engine::Distance(a.GetTransform().Position(), Place(0, 0).GetTransform().Position()), 0.0f, 0.1f);
  EXPECT_NEAR(engine::Distance(b.GetTransform().Position(), Place(0, 1).GetTransform().Position()), 0.0f, 0.1f);
  EXPECT_EQ(a.currentState, &a.AI_Idle);
}

TEST_F(AIManagerTest, RowCloseUpDropsCustomersThatAreGone) {
  BuildRows(1);
  AIStateManager& a = MakeCustomer(kB);
  AIStateManager& b = MakeCustomer(kC);
  a.SetAIRowTarget(Place(0, 1));
  b.SetAIRowTarget(Place(0, 2));
  // Place 1 belonged to the destroyed customer. UpdateRow must pass over it and bring b from place
  // 2 straight to 0, not to 1 behind an empty front.
  Scene().DestroyImmediate(a.Owner());
  ai->UpdateRow();
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &b);
  EXPECT_TRUE(Place(0, 1).IsFree());
  EXPECT_TRUE(Place(0, 2).IsFree());
}

class AIManagerSpawnTest : public AIManagerTest {
 protected:
  void SetUp() override {
    AIManagerTest::SetUp();
    // Customer templates for the kinds used here, in the template scene.
    for (BaggageType kind : {kB, kC}) {
      engine::GameObject* templ = Assets::Ai()->Template(kind).Get();
      ASSERT_NE(templ, nullptr);
      // A spawned customer has what its template has, so the agent and animator are needed here as
      // well as the kind.
      templ->AddComponent<engine::nav::NavMeshAgent>();
      templ->AddComponent<engine::Animator>();
      templ->AddComponent<AIStateManager>().AIType = kind;
    }
  }

  // Finds customers in the played scene; the prepared templates live in their own scene and are
  // not counted.
  std::vector<AIStateManager*> Customers() { return Scene().FindObjectsOfType<AIStateManager>(); }
};

TEST_F(AIManagerSpawnTest, SpawnsTheQueueHeadAtTheSpawnPoint) {
  BuildRows(1);
  level->stickmanList = {kC, kB};
  ai->SpawnAI();
  ASSERT_EQ(Customers().size(), 1u);
  AIStateManager* customer = Customers()[0];
  EXPECT_EQ(customer->AIType, kC);
  EXPECT_NEAR(engine::Distance(customer->GetTransform().Position(), ai->GetTransform().Position()), 0.0f, 1e-5f);
  EXPECT_EQ(level->stickmanList, (Kinds{kB}));
  EXPECT_TRUE(Place(0, 0).IsFree()) << "the customer claims its place itself when it starts";
  Frames(1);
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), customer);
}

TEST_F(AIManagerSpawnTest, NoFreePlaceOrEmptyQueueSpawnsNothing) {
  // Level 1 opens one row, here with a single place, so one assigned customer fills everything.
  BuildRows(1, 3, 1);
  ai->SpawnAI();  // empty queue
  EXPECT_TRUE(Customers().empty());

  level->stickmanList = {kB, kC};
  MakeCustomer(kB).SetAIRowTarget(Place(0, 0));
  const size_t before = Customers().size();
  ai->SpawnAI();
  EXPECT_EQ(Customers().size(), before);
  EXPECT_EQ(level->stickmanList, (Kinds{kB, kC})) << "the head waits for a later call";
}

}  // namespace
}  // namespace Brindle::testing

namespace Brindle::testing {
namespace {

class AIManagerSceneTest : public SceneFixture {};

TEST_F(AIManagerSceneTest, AuthoredSceneOpensRowsAndTheLastSlotByLevel) {
  struct Case {
    int level;
    size_t rows;
    bool lastSlotLocked;
  };
  for (const Case c : {Case{1, 1, true}, Case{3, 2, true}, Case{8, 3, false}}) {
    SCOPED_TRACE(c.level);
    std::error_code ec;
    // Both files go before each load, so that a level saved in an earlier pass cannot take the
    // place of the one set below.
    std::filesystem::remove(SaveFile(), ec);
    std::filesystem::remove(SaveManager::LastGoodPath(), ec);  // a fresh folder: no last good copy either
    Data().levelCount = c.level;
    LoadGame();
    Frames(1);
    AIManager* ai = AIManager::Instance();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->allRow.size(), c.rows);
    ASSERT_EQ(ai->allRowObj.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ai->allRowObj[i]->GetComponent<AIRowControl>()->lockArea->ActiveSelf(), i >= c.rows);
    }
    const SlotManager* slots = SlotManager::Instance();
    ASSERT_NE(slots, nullptr);
    ASSERT_FALSE(slots->allSlot.empty());
    EXPECT_EQ(slots->allSlot.back()->isLock, c.lastSlotLocked);
  }
}

}  // namespace
}  // namespace Brindle::testing

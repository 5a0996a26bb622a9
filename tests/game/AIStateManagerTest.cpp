/*
 * Checks a customer's life in AIStateManager: claim a place, walk there, turn idle, receive the
 * item, head for an exit, and count towards the win. The first group drives customers in a small
 * built scene, where Serve stands in for the kept item of a merge. Service frees the place, closes
 * up the row and puts earlier served customers through receiving again, which is why wins come
 * once per served customer. The later groups load the real game scene, first with items sent
 * straight to the slots, then with a scripted player picking from the belt. Tests that do not want
 * a win keep a kind in stickmanList, since a win needs that queue empty.
 */
#include "LevelPlayFixture.h"
#include "SceneFixture.h"

#include "engine/core/Time.h"
#include "game/AI/CustomerAnimation.h"
#include "game/Data/Assets.h"
#include "game/SO/BaggageSO.h"
#include "game/SO/LevelDataSO.h"

namespace Brindle::testing {
namespace {

class AIStateManagerTest : public LevelPlayFixture {
 protected:
  void BuildLevel(int level = 1, int places = 3) {
    LevelPlayDesc desc;
    desc.level = level;
    desc.placesPerRow = places;
    Build(desc);
    // One frame lets the built scene start before a test adds its customers.
    Frames(1);
  }
  /// Serves the front customer that wants `kind`, as the kept item of a merge does.
  AIStateManager* Serve(BaggageType kind) {
    // Looks at front customers only, so one further back must move up before it can be served.
    // Gives null when no front customer wants the kind.
    AIStateManager* customer = ai->AvailableAI(kind);
    if (customer) customer->SetBaggage();
    return customer;
  }
};

TEST_F(AIStateManagerTest, StartingCustomerClaimsTheFirstFreePlaceWalksThereAndTurnsIdle) {
  BuildLevel();
  AIStateManager& customer = MakeCustomer(kB, {0.0f, 0.0f, -10.0f}, 20.0f);
  EXPECT_FALSE(customer.targetTransform);
  // The claim happens when the customer starts, on its first frame; until then it has no target.
  Frames(1);
  EXPECT_EQ(customer.currentState, &customer.AI_Move);
  EXPECT_EQ(customer.targetTransform.Get(), &Place(0, 0).GetTransform());
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &customer);
  EXPECT_EQ(Place(0, 0).AIType, kB);
  EXPECT_TRUE(customer.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk));

  Frames(60);
  EXPECT_EQ(customer.currentState, &customer.AI_Idle);
  EXPECT_FALSE(customer.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk));
  EXPECT_NEAR(engine::Distance(customer.GetTransform().Position(), Place(0, 0).GetTransform().Position()), 0.0f, 0.1f);
}

TEST_F(AIStateManagerTest, DestinationKeepsTheCustomersOwnHeight) {
  BuildLevel();
  AIStateManager& customer = MakeCustomer(kB, {1.0f, 0.5f, -4.0f});
  engine::Transform& target = Scene().CreateObject("Target").GetTransform();
  // The target's height of 7 must be ignored: the destination becomes (3, 0.5, 2), with x and z
  // from the target and y from the customer.
  target.SetPosition({3.0f, 7.0f, 2.0f});
  customer.AgentSetDestination(target);
  const engine::Vec3 d = customer.Agent()->Destination();
  EXPECT_FLOAT_EQ(d.x, 3.0f);
  EXPECT_FLOAT_EQ(d.y, 0.5f);
  EXPECT_FLOAT_EQ(d.z, 2.0f);
}

struct ArrivalCase {
  float offset;
  bool arrived;
};

TEST_F(AIStateManagerTest, ArrivesOnlyBelowOneTenth) {
  // The limit is strict: at 0.1 the customer is still walking, at 0.0999 it has arrived.
  const ArrivalCase cases[] = {{0.1f, false}, {0.0999f, true}, {0.5f, false}, {0.0f, true}};
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.offset);
    BuildLevel();
    AIStateManager& customer = MakeCustomer(kB);
    customer.Agent()->speed = 0.0f;  // stands still at its offset
    customer.SetAIRowTarget(Place(0, 0));
    customer.GetTransform().SetPosition(Place(0, 0).GetTransform().Position() + engine::Vec3(c.offset, 0.0f, 0.0f));
    customer.SwitchState(customer.AI_Move);
    // Makes sure the agent measures the same distance the case names, or the limit would be tested
    // with another number.
    ASSERT_FLOAT_EQ(customer.Agent()->RemainingDistance(), c.offset);
    // Called directly, not through a frame, so exactly one arrival check is made at this offset.
    customer.currentState->UpdateState(customer);
    EXPECT_EQ(customer.currentState == &customer.AI_Idle, c.arrived);
  }
}

struct ExitCase {
  float x;
  int exit;  // 0 first, 1 second
};

TEST_F(AIStateManagerTest, ServedCustomerHeadsForTheNearerExitTieGoesToTheSecond) {
  // The first exit is taken only when it is strictly nearer: x = -1 goes to exit 0, x = 1 to exit
  // 1, and x = 0, equally far from both, to exit 1.
  const ExitCase cases[] = {{-1.0f, 0}, {1.0f, 1}, {0.0f, 1}, {-7.9f, 0}};
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.x);
    BuildLevel();
    // "First" and "second" mean the order in which this search returns the exits.
    const auto exits = Scene().FindGameObjectsWithTag(TagHolder::AIExitPoint_Tag);
    ASSERT_EQ(exits.size(), 2u);
    AIStateManager& customer = MakeCustomer(kB, {c.x, 0.0f, 0.0f});
    customer.SwitchState(customer.AI_BaggageReceiving);
    EXPECT_EQ(customer.targetTransform.Get(), &exits[static_cast<size_t>(c.exit)]->GetTransform());
    EXPECT_NEAR(customer.Agent()->Destination().x, exits[static_cast<size_t>(c.exit)]->GetTransform().Position().x,
                1e-5f);
    EXPECT_EQ(customer.GetAnimator()->TriggerCount(Brindle::CustomerAnimation::kCarry), 1);
  }
}

TEST_F(AIStateManagerTest, ServedWhileWalkingTurnsAtOnceAndFreesItsPlace) {
  BuildLevel();
  // Far away and slow, so the customer is still on its way when it is served.
  AIStateManager& customer = MakeCustomer(kB, {0.0f, 0.0f, -20.0f}, 2.0f);
  Frames(2);
  ASSERT_EQ(customer.currentState, &customer.AI_Move);
  const bool walking = customer.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk);
  // Claiming the front place is enough to be served; the customer need not have reached it.
  EXPECT_EQ(Serve(kB), &customer);
  EXPECT_TRUE(customer.isHaveBaggage);
  EXPECT_EQ(customer.currentState, &customer.AI_BaggageReceiving);
  EXPECT_TRUE(Place(0, 0).IsFree());
  EXPECT_FALSE(Place(0, 0).CurrentAI);
  EXPECT_EQ(customer.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk), walking) << "Carry does not change Walk";
  const auto exits = Scene().FindGameObjectsWithTag(TagHolder::AIExitPoint_Tag);
  // Which exit is nearer does not matter here, only that it has turned to one of them.
  EXPECT_TRUE(customer.targetTransform.Get() == &exits[0]->GetTransform() ||
              customer.targetTransform.Get() == &exits[1]->GetTransform());
}

TEST_F(AIStateManagerTest, ServiceClosesUpTheRowAndTheNextCustomerMovesUp) {
  BuildLevel();
  AIStateManager& a = SeatCustomer(kB, Place(0, 0));
  AIStateManager& b = SeatCustomer(kC, Place(0, 1));
  level->stickmanList = {kD};  // no win yet
  Frames(2);
  // Frees the front place and closes up the row within the call; no frame runs before the checks
  // below.
  Serve(kB);
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &b);
  EXPECT_EQ(b.currentState, &b.AI_Move);
  EXPECT_EQ(a.currentState, &a.AI_BaggageReceiving);
  EXPECT_EQ(ai->FrontAITypes(), (std::vector<BaggageType>{kC}));
}

TEST_F(AIStateManagerTest, EarlierServedCustomersReenterReceivingAtEveryService) {
  BuildLevel();
  level->stickmanList = {kD};
  AIStateManager& a = SeatCustomer(kB, Place(0, 0));
  AIStateManager& b = SeatCustomer(kC, Place(0, 1));
  Frames(2);
  Serve(kB);
  Frames(20);  // b walks up to the front
  Serve(kC);
  // One trigger from its own service and one from b's, since each service sends customers served
  // earlier through receiving again. The win counts in the tests below rest on this.
  EXPECT_EQ(a.GetAnimator()->TriggerCount(Brindle::CustomerAnimation::kCarry), 2);
  EXPECT_EQ(b.GetAnimator()->TriggerCount(Brindle::CustomerAnimation::kCarry), 1);
}

struct WinCase {
  float timeScale;
};

TEST_F(AIStateManagerTest, LastServiceWinsOncePerServedCustomerOneRealSecondLater) {
  // The delay before OnWin runs on real time. On the game clock, one second would pass in 0.05
  // real seconds at scale 20 and would never pass at scale 0.
  for (const WinCase c : {WinCase{1.0f}, WinCase{20.0f}, WinCase{0.0f}}) {
    SCOPED_TRACE(c.timeScale);
    BuildLevel();
    ListenWinLose();
    engine::Log::ClearMemory();
    SeatCustomer(kB, Place(0, 0));
    SeatCustomer(kC, Place(0, 1));
    SeatCustomer(kD, Place(0, 2));
    Frames(2);
    // Set after the two frames above, so that the customers start and settle under the normal
    // clock.
    engine::Time::SetTimeScale(c.timeScale);
    // Serve each as it reaches the front (a zero clock does not move them: serve at once).
    for (BaggageType kind : {kB, kC}) {
      ASSERT_NE(Serve(kind), nullptr);
      // Places are still taken after the first two services, so neither may count as a win.
      EXPECT_EQ(engine::Log::Count("win"), 0u);
    }
    ASSERT_NE(Serve(kD), nullptr);
    // The last service empties the row with nobody queued. All three served customers go through
    // receiving then, and each one logs a win.
    EXPECT_EQ(engine::Log::Count("win"), 3u);
    EXPECT_EQ(wins, 0);
    // 0.9 seconds is just short of the delay and the next 0.2 takes it past one second; the
    // further two seconds show that no win is repeated.
    StepSeconds(0.9);
    EXPECT_EQ(wins, 0);
    StepSeconds(0.2);
    EXPECT_EQ(wins, 3);
    StepSeconds(2.0);
    EXPECT_EQ(wins, 3);
    // The time scale is global and would otherwise carry over into the next pass and later tests.
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(AIStateManagerTest, ServiceWhileCustomersAreQueuedNeverWins) {
  BuildLevel();
  ListenWinLose();
  level->stickmanList = {kC};
  SeatCustomer(kB, Place(0, 0));
  Frames(2);
  Serve(kB);
  // The row condition for a win is met, so the queued kC is all that holds it back.
  EXPECT_TRUE(ai->IsAllSlotNull());
  // Longer than the one-second delay, so a win scheduled by mistake would show up.
  StepSeconds(1.5);
  EXPECT_EQ(engine::Log::Count("win"), 0u);
  EXPECT_EQ(wins, 0);
}

TEST_F(AIStateManagerTest, WalkingOutCustomersDoNotBlockTheWin) {
  BuildLevel();
  ListenWinLose();
  SeatCustomer(kB, Place(0, 0));
  AIStateManager& late = SeatCustomer(kC, Place(0, 1));
  level->stickmanList = {kD};
  Frames(2);
  Serve(kB);  // walks out; one still queued
  // The queue is emptied only now, so that the first service could not win and the next one can.
  level->stickmanList.clear();
  Frames(20);
  ASSERT_EQ(ai->AvailableAI(kC), &late);
  Serve(kC);
  // Two, because the customer already walking out goes through receiving again along with the one
  // just served.
  EXPECT_EQ(engine::Log::Count("win"), 2u);
  StepSeconds(1.1);
  EXPECT_EQ(wins, 2);
}

TEST_F(AIStateManagerTest, AnimatorSpeedFollowsTheAgentEveryFrameInEveryState) {
  BuildLevel();
  level->stickmanList = {kD};
  AIStateManager& customer = MakeCustomer(kB, {0.0f, 0.0f, -6.0f}, 3.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(customer.GetAnimator()->speed, 3.0f);  // moving
  customer.Agent()->speed = 7.5f;
  Frames(60);
  ASSERT_EQ(customer.currentState, &customer.AI_Idle);
  EXPECT_FLOAT_EQ(customer.GetAnimator()->speed, 7.5f);  // idle
  Serve(kB);
  // Changed after the service, so 1.25 can only have been copied by a frame spent in the receiving
  // state.
  customer.Agent()->speed = 1.25f;
  Frames(1);
  EXPECT_FLOAT_EQ(customer.GetAnimator()->speed, 1.25f);  // receiving
}

TEST_F(AIStateManagerTest, BubbleShowsTheWantedKindWhileHoldingAPlace) {
  BuildLevel();
  level->stickmanList = {kD};
  AIStateManager& customer = MakeCustomer(BaggageType::Lobster);
  auto* bubble = customer.GetComponent<engine::render::Bubble>();
  Frames(1);
  EXPECT_TRUE(bubble->visible);
  EXPECT_EQ(bubble->modelName, "Lobster");
  Serve(BaggageType::Lobster);
  // Hidden by the service itself, before another frame; the frame after it must not show the
  // bubble again.
  EXPECT_FALSE(bubble->visible);
  Frames(1);
  EXPECT_FALSE(bubble->visible);
}

TEST_F(AIStateManagerTest, BubbleNameFollowsTheKindEachFrame) {
  BuildLevel();
  level->stickmanList = {kD};
  AIStateManager& customer = MakeCustomer(BaggageType::Lobster);
  auto* bubble = customer.GetComponent<engine::render::Bubble>();
  Frames(1);
  ASSERT_EQ(bubble->modelName, "Lobster");
  customer.AIType = BaggageType::Sushi;
  Frames(1);
  EXPECT_EQ(bubble->modelName, "Sushi");
  // AIType has not changed here, so the name comes back only if it is written every frame and not
  // just when the kind changes.
  bubble->modelName = "Stale";  // written by someone else
  Frames(1);
  EXPECT_EQ(bubble->modelName, "Sushi");
  customer.AIType = BaggageType::None;
  Frames(1);
  EXPECT_EQ(bubble->modelName, "None");
  // Hidden although the customer still holds its place: a kind of None leaves nothing to show.
  EXPECT_FALSE(bubble->visible);
}

TEST_F(AIStateManagerTest, CustomerWithNoFreePlaceWaitsAndClaimsTheFirstThatFrees) {
  BuildLevel(1, 1);  // one place only
  level->stickmanList = {kD};
  const engine::Vec3 spawn{0.0f, 0.0f, -10.0f};
  AIStateManager& first = MakeCustomer(kB, spawn);
  // Both start in the same frame, and the one created first gets the only place.
  AIStateManager& second = MakeCustomer(kC, spawn);  // created before either started
  Frames(1);
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &first);
  EXPECT_FALSE(second.targetTransform);
  EXPECT_FALSE(second.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk));
  EXPECT_FALSE(second.GetComponent<engine::render::Bubble>()->visible);
  Frames(30);
  EXPECT_EQ(second.currentState, &second.AI_Move) << "it must not turn idle with nowhere to stand";
  EXPECT_NEAR(engine::Distance(second.GetTransform().Position(), spawn), 0.0f, 1e-4f);

  Serve(kB);
  // Nobody hands the freed place over; the waiting customer looks again by itself and has it
  // within one frame.
  Frames(1);
  EXPECT_EQ(Place(0, 0).CurrentAI.Get(), &second);
  EXPECT_TRUE(second.GetAnimator()->GetBool(Brindle::CustomerAnimation::kWalk));
  Frames(30);
  EXPECT_EQ(second.currentState, &second.AI_Idle);
}

TEST_F(AIStateManagerTest, CopyOfATemplateHasItsOwnStates) {
  BuildLevel();
  engine::Scene templates("Templates", -1, false);
  engine::GameObject& templ = templates.CreateObject("AI_Burger");
  auto& carry = templates.CreateObject("Carry", &templ.GetTransform());
  auto& source = templ.AddComponent<AIStateManager>();
  source.AIType = kB;
  source.baggageSlot = carry.GetTransform();
  // Points into the source object itself. A plain copy of this pointer would leave the new
  // customer running on the template's states.
  source.currentState = &source.AI_Idle;

  engine::GameObject& copy = Scene().Instantiate(templ, {0.0f, 0.0f, 0.0f}, engine::QuatIdentity());
  auto* customer = copy.GetComponent<AIStateManager>();
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(customer->AIType, kB);
  EXPECT_EQ(customer->currentState, &customer->AI_Idle);
  ASSERT_TRUE(customer->baggageSlot);
  // The reference must lead to the copy's own child, not to the template's carry point.
  EXPECT_TRUE(customer->baggageSlot->IsChildOf(copy.GetTransform()));
}

TEST_F(AIStateManagerTest, ArrivalChecksForAMergeAtOnce) {
  BuildLevel();
  Send({kB, kB, kB});
  Frames(20);  // nobody wants them yet
  ASSERT_EQ(slots->allBaggage.size(), 3u);
  // The three items have lain unmerged so far and no new one comes, so only this customer's
  // arrival can set off the merge.
  AIStateManager& customer = SeatCustomer(kB, Place(0, 0));
  Frames(1);  // starts, is already there, turns idle and checks
  EXPECT_TRUE(customer.isHaveBaggage);
  EXPECT_TRUE(slots->allBaggage.empty());
}

}  // namespace
}  // namespace Brindle::testing

namespace Brindle::testing {
namespace {

/// The real game scene from assets/, level 1: Burger, Burger, Cake in one row.
class AIStateManagerSceneTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Set before LoadGame, which builds the level from it.
    Data().levelCount = 1;
    LoadGame();
    EventManager::AddHandler(GameEvent::OnWin, EventManager::Make<>(this, "win", std::function<void()>([this] { ++wins; })));
  }

  /// Sends three new items of `kind` to the slots, as three taps would.
  void SendThree(BaggageType kind) {
    const engine::GameObject* templ = Assets::Baggage()->Template(kind).Get();
    ASSERT_NE(templ, nullptr);
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& o = Scene().Instantiate(*templ, {0.0f, 1.0f, 3.0f}, engine::QuatIdentity());
      // ISelected is the release that sends an item to the slots; the pick, ISelect, is left out
      // because these items never lay on the belt.
      o.GetComponent<Baggage>()->ISelected();
    }
  }

  // One kind per place, front first, with None for a free place.
  std::vector<BaggageType> RowKinds(size_t row) {
    std::vector<BaggageType> kinds;
    for (const auto& place : AIManager::Instance()->allRow.at(row)->AIRowSlots) kinds.push_back(place->AIType);
    return kinds;
  }

  int wins = 0;
};

TEST_F(AIStateManagerSceneTest, LevelOneIsServedInQueueOrderAndWon) {
  StepSeconds(3.0);  // the warm-up spawns all three customers, who walk to their places
  AIManager* ai = AIManager::Instance();
  ASSERT_NE(ai, nullptr);
  ASSERT_EQ(ai->allRow.size(), 1u);
  EXPECT_TRUE(LevelManager::Instance()->stickmanList.empty());
  EXPECT_EQ(RowKinds(0), (std::vector<BaggageType>{BaggageType::Burger, BaggageType::Burger, BaggageType::Cake}));

  SendThree(BaggageType::Burger);
  StepSeconds(0.3);
  EXPECT_TRUE(SlotManager::Instance()->allBaggage.empty());
  // The front Burger customer has left and the other two moved up one place, which leaves the last
  // one free.
  EXPECT_EQ(RowKinds(0), (std::vector<BaggageType>{BaggageType::Burger, BaggageType::Cake, BaggageType::None}));

  SendThree(BaggageType::Cake);  // the front customer wants Burger: the Cakes wait
  StepSeconds(0.3);
  EXPECT_EQ(SlotManager::Instance()->allBaggage.size(), 3u);
  EXPECT_EQ(engine::Log::Count("win"), 0u);

  // The Burgers merge first; that moves the Cake customer to the front place,
  // which counts before it gets there, so a later check of the same frame
  // serves it too.
  SendThree(BaggageType::Burger);
  StepSeconds(0.3);
  // Three Cakes and three Burgers, all gone within 0.3 seconds, although the Cake customer was
  // second in the row when the Burgers were sent.
  EXPECT_TRUE(SlotManager::Instance()->allBaggage.empty());
  EXPECT_TRUE(ai->IsAllSlotNull());
  EXPECT_EQ(engine::Log::Count("win"), 3u);
  StepSeconds(1.2);
  EXPECT_EQ(wins, 3);
  std::vector<AIStateManager*> served = Scene().FindObjectsOfType<AIStateManager>();
  // Served customers are still in the scene at this point, which is why the win count above is
  // three and not one.
  ASSERT_EQ(served.size(), 3u);
  for (const AIStateManager* customer : served) {
    EXPECT_TRUE(customer->isHaveBaggage);
    EXPECT_EQ(customer->currentState, &customer->AI_BaggageReceiving);
  }
}

}  // namespace
}  // namespace Brindle::testing

namespace Brindle::testing {
namespace {

class AIStateManagerPlayTest : public SceneFixture {};

// A scripted player: every quarter second it taps one belt item that a front
// customer wants (pick, then release onto the slots). The real belt, slots and
// rows must carry each level to its win.
TEST_F(AIStateManagerPlayTest, ScriptedPlayerWinsEarlyLevels) {
  for (int levelNumber : {1, 2, 4}) {
    SCOPED_TRACE(levelNumber);
    std::error_code ec;
    std::filesystem::remove(SaveFile(), ec);
    std::filesystem::remove(SaveManager::LastGoodPath(), ec);  // a fresh folder: no last good copy either
    Data().levelCount = levelNumber;
    engine::Log::ClearMemory();
    int wins = 0;
    int loses = 0;
    const auto win = EventManager::Make<>(this, "win", std::function<void()>([&] { ++wins; }));
    const auto lose = EventManager::Make<>(this, "lose", std::function<void()>([&] { ++loses; }));
    EventManager::AddHandler(GameEvent::OnWin, win);
    EventManager::AddHandler(GameEvent::OnLose, lose);
    LoadGame();

    const size_t customers = [&] {
      size_t n = 0;
      // Level numbers count from 1 and the table from 0, so level 4 is entry 3.
      const Level& lvl = Data().AllSo.LevelDataSO->Levels.at(static_cast<size_t>(levelNumber - 1));
      for (const auto& group : lvl.LevelStickmanProperty) n += static_cast<size_t>(group.StickManCount);
      return n;
    }();
    // At most 960 ticks of a quarter second, 240 seconds in all; a level not won by then fails the
    // checks below.
    for (int tick = 0; tick < 4 * 240 && wins == 0; ++tick) {
      StepSeconds(0.25);
      SlotManager* slots = SlotManager::Instance();
      AIManager* ai = AIManager::Instance();
      ASSERT_TRUE(slots && ai);
      // With the slots full a tap could not place its item, so the player waits for a merge to
      // make room.
      if (!slots->CanAddBaggage()) continue;
      const std::vector<BaggageType> wanted = ai->FrontAITypes();
      for (Baggage* item : Scene().FindObjectsOfType<Baggage>()) {
        // Passes over items that are not on the belt or already have a slot, so that no item is
        // tapped twice.
        if (!item->IsMoveBand() || item->isHaveSlot) continue;
        if (std::find(wanted.begin(), wanted.end(), item->baggageType) == wanted.end()) continue;
        item->ISelect();
        item->ISelected();
        break;
      }
    }
    EXPECT_EQ(loses, 0);
    EXPECT_TRUE(LevelManager::Instance()->stickmanList.empty());
    // One "win" and one OnWin per served customer still in the scene.
    EXPECT_EQ(engine::Log::Count("win"), customers);
    // The loop stops at the first OnWin; this gives the others, one per served customer, time to
    // arrive before they are counted.
    StepSeconds(1.1);
    EXPECT_EQ(static_cast<size_t>(wins), customers);
    // The handlers hold references to this pass's `wins` and `loses`, so they must be removed
    // before those go out of scope.
    EventManager::RemoveHandler(GameEvent::OnWin, win);
    EventManager::RemoveHandler(GameEvent::OnLose, lose);
  }
}

}  // namespace
}  // namespace Brindle::testing

// The authored game scene played through the pointer, as a person plays it:
// presses and releases at the screen points of the items (Input::QueueDown /
// QueueUp / QueueMove), never by calling the items' operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "SceneFixture.h"
#include "support/ScenePointer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplineFollower.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/LevelManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Brindle::testing {
namespace {

// Burgers and cakes are the only kinds the first level brings (six burgers, then three cakes), so
// the tests can name them directly.
constexpr BaggageType kBurger = BaggageType::Burger;
constexpr BaggageType kCake = BaggageType::Cake;

// Loads the authored scene through the base fixture, then lets each test queue pointer events,
// step frames and read the outcome from the belt, slots, customers and log. A test calls Start
// first, because the pointers below stay null until it has run. Items move on every stepped frame,
// so a screen point holds only for the frame it was read in and is read again for each event.
class LevelPlayTest : public SceneFixture {
 protected:
  /// Loads level `level` of the authored scene and runs through the start-up warm-up.
  void Start(int level = 1) {
    // The level number goes into the record before the load, so it is already in place when the
    // level manager builds its queues.
    Data().levelCount = level;
    LoadGame();
    // Both handlers are added before the warm-up is stepped, so a win or loss broadcast during
    // those two seconds is counted too.
    EventManager::AddHandler(GameEvent::OnWin, EventManager::Make<>(this, "win", std::function<void()>([this] {
                                                                      ++wins;
                                                                    })));
    EventManager::AddHandler(GameEvent::OnLose, EventManager::Make<>(this, "lose", std::function<void()>([this] {
                                                                       ++loses;
                                                                     })));
    // Steps past the warm-up; the check below then proves that the clock runs at normal speed,
    // which the frame counts in the tests depend on.
    StepSeconds(2.0);
    ASSERT_EQ(engine::Time::TimeScale(), 1.0f) << "the warm-up is over after two real seconds";
    camera = engine::Camera::Main();
    belt = ConveyorBelt::Instance();
    slots = SlotManager::Instance();
    selection = RaySelectionManager::Instance();
    ASSERT_NE(camera, nullptr);
    // ASSERT macros need a void function, and a failure here returns from Start only: the calling
    // test goes on to its next line.
    ASSERT_TRUE(belt && slots && selection);
  }

  static std::optional<engine::Vec2> ScreenPoint(engine::Vec3 world) { return testsupport::ScreenPoint(world); }
  static engine::Vec2 PointOf(const engine::GameObject& o) { return testsupport::PointOf(o); }
  static engine::GameObject* Under(engine::Vec2 at) { return testsupport::Under(at); }
  static std::vector<Baggage*> Riding(const std::function<bool(const Baggage&)>& want = {}) {
    return testsupport::Riding(want);
  }
  // Takes the first match in the order Riding returns, and gives null when no item of that kind is
  // riding at this moment.
  Baggage* RidingOf(BaggageType kind) const {
    const auto items = Riding([kind](const Baggage& b) { return b.baggageType == kind; });
    return items.empty() ? nullptr : items.front();
  }
  /// Waits (up to `seconds`) for a riding item of `kind` to come into reach.
  Baggage* WaitForRiding(BaggageType kind, double seconds = 20.0) {
    // Counts in frames at 60 per second, so the default 20 seconds is 1200 tries. The check comes
    // before the step, so an item that is already riding is returned without moving the scene on.
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
      if (Baggage* item = RidingOf(kind)) return item;
      Frames(1);
    }
    return nullptr;
  }

  /// A quick tap on `item`: down in one frame, up (where the held item now is) in the next.
  void Tap(Baggage& item) {
    // Press and release each get a frame of their own. The point is read again for the release
    // because the held item has moved, so `item` must still exist after the first frame.
    engine::Input::QueueDown(PointOf(item.Owner()));
    Frames(1);
    engine::Input::QueueUp(PointOf(item.Owner()));
    Frames(1);
  }

  int FreeSlots() const {
    // A new view is built on every call, so the number reflects the slots as they are now and not
    // as they were at an earlier frame.
    GameView view;
    view.Build();
    return view.freeSlots;
  }
  std::vector<BaggageType> FrontKinds() const { return AIManager::Instance()->FrontAITypes(); }
  // Lists the places from front to back. An empty place reads as None, so a row of three with two
  // customers still gives three entries.
  std::vector<BaggageType> RowKinds(size_t row) const {
    std::vector<BaggageType> kinds;
    for (const auto& place : AIManager::Instance()->allRow.at(row)->AIRowSlots) kinds.push_back(place->AIType);
    return kinds;
  }
  // Looks only at customers found in the scene at this moment; one that has been removed after its
  // service no longer adds to the count.
  int Served() {
    int served = 0;
    for (AIStateManager* c : Scene().FindObjectsOfType<AIStateManager>()) served += c->isHaveBaggage ? 1 : 0;
    return served;
  }

  engine::Camera* camera = nullptr;
  ConveyorBelt* belt = nullptr;
  SlotManager* slots = nullptr;
  RaySelectionManager* selection = nullptr;
  // GoogleTest makes a new fixture object for every test, so both counters begin at 0 without a
  // reset.
  int wins = 0;
  int loses = 0;
};

// --- Tap selection --------------------------------------------------------

// The ramp runs beside the belt and its items queue: no ramp item overlaps
// another (but for one just created at the start, as the spawn rate allows)
// or an item riding the belt (the one that has just stepped off included),
// and every one still steps onto the belt.
TEST_F(LevelPlayTest, RampItemsQueueBesideTheBeltWithoutPassingThroughAnything) {
  Start(1);
  // The ramp's first point serves below to recognise an item that has only just been created.
  const engine::Vec3 rampStart = belt->rampSpline->EvaluatePosition(0.0);
  // Both start far above any real distance, so the first measured pair replaces them. The check on
  // `joined` at the end shows that the ramp and the belt were really in use.
  float closestOnRamp = 1e9f, closestToBelt = 1e9f;
  // `seen` collects items met on the ramp and `joined` those of them met later on the belt. The
  // addresses are only compared, never followed, because an item may be gone by a later frame.
  std::vector<const engine::GameObject*> seen, joined;
  // 1800 frames, which is 30 seconds of play at 60 frames per second.
  for (int frame = 0; frame < 30 * 60; ++frame) {
    Frames(1);
    std::vector<engine::Vec3> ramp;
    for (const auto& ref : belt->allRampBaggage) {
      if (const engine::GameObject* item = ref.Get()) {
        ramp.push_back(item->GetTransform().Position());
        if (std::find(seen.begin(), seen.end(), item) == seen.end()) seen.push_back(item);
      }
    }
    std::vector<engine::Vec3> riders;
    for (const Baggage* rider : Riding()) {
      riders.push_back(rider->GetTransform().Position());
      const engine::GameObject* o = &rider->Owner();
      // A rider counts only if it was seen on the ramp before, which leaves out items that were
      // already on the belt when the loop began. The second search keeps it from being counted
      // again on each later frame.
      if (std::find(seen.begin(), seen.end(), o) != seen.end() && std::find(joined.begin(), joined.end(), o) == joined.end()) {
        joined.push_back(o);
      }
    }
    for (size_t i = 0; i < ramp.size(); ++i) {
      for (size_t j = i + 1; j < ramp.size(); ++j) {
        // Only the later item of the pair is tested against the start. Once it has moved more than
        // 0.0001 away, it is measured like the others.
        if (engine::Distance(ramp[j], rampStart) < 1e-4f) continue;  // created this moment
        closestOnRamp = std::min(closestOnRamp, engine::Distance(ramp[i], ramp[j]));
      }
      for (const engine::Vec3& r : riders) closestToBelt = std::min(closestToBelt, engine::Distance(ramp[i], r));
    }
  }
  // The required gap is 0.9; the 0.001 taken off leaves room for rounding in the positions.
  EXPECT_GE(closestOnRamp, 0.9f - 1e-3f) << "ramp items keep their gap";
  EXPECT_GE(closestToBelt, 0.75f) << "the ramp runs beside the belt, not across its riders";
  EXPECT_GE(joined.size(), 8u) << "items still step from the ramp onto the belt";
  // Up to three items may still be on their way down the ramp when the loop ends: with 12 seen, 9
  // joined passes and 8 fails.
  EXPECT_GE(joined.size() + 3, seen.size()) << "none is stuck on the ramp";
}

TEST_F(LevelPlayTest, QuickTapPicksInTheFirstFrameAndSendsInTheNext) {
  Start();
  const std::vector<Baggage*> riding = Riding();
  ASSERT_FALSE(riding.empty()) << "the warm-up puts items on the belt";
  engine::Ref<Baggage> item(riding.front());
  // One point serves both events here, because both are queued before any frame moves the item.
  const engine::Vec2 at = PointOf(item->Owner());

  engine::Input::QueueDown(at);
  engine::Input::QueueUp(at);  // queued together: the engine still shows the press first
  Frames(1);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isSelect);
  EXPECT_FALSE(item->isHaveSlot);
  // The selection holds the item's transform, not its Baggage, so the addresses of transforms are
  // compared.
  EXPECT_EQ(selection->currentBaggage.Get(), &item->GetTransform());
  EXPECT_EQ(item->GetTransform().Parent(), nullptr) << "a picked item leaves its segment";
  // The line is written when an item is placed in a slot, not when it is picked: the count is 0
  // after the press and 1 after the release.
  EXPECT_EQ(engine::Log::Count("选中"), 0u);

  Frames(1);
  EXPECT_TRUE(item->isHaveSlot);
  EXPECT_FALSE(selection->currentBaggage);
  ASSERT_TRUE(item->CurrentSlot);
  // The link is checked from both ends: the item names its slot, and that slot names the item.
  EXPECT_EQ(item->CurrentSlot->Baggage.Get(), item.Get());
  EXPECT_EQ(engine::Log::Count("选中"), 1u);
  ASSERT_EQ(slots->allBaggage.size(), 1u);
  EXPECT_EQ(slots->allBaggage.front().Get(), item.Get());
}

TEST_F(LevelPlayTest, ATouchThatBeginsOnTheInterfaceLeavesTheItemUnderneathAlone) {
  Start();
  // A full-screen panel over the belt, as a purchase or sign-in panel is.
  engine::GameObject& canvas = Scene().CreateObject("TestCanvas");
  canvas.AddComponent<engine::ui::Canvas>();
  engine::GameObject& panel = Scene().CreateObject("TestPanel", &canvas.GetTransform());
  // Anchors at 0 and 1 with no extra size stretch the panel over its whole parent, so it covers
  // the item wherever that is on the screen.
  engine::ui::RectLayout full;
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.sizeDelta = {0, 0};
  panel.AddComponent<engine::ui::RectTransform>().SetLayout(full);
  panel.AddComponent<engine::ui::Image>();
  // Gives the new panel a frame before the touch. The item's point is read only afterwards, since
  // the belt moves on in this frame.
  Frames(1);

  const std::vector<Baggage*> riding = Riding();
  ASSERT_FALSE(riding.empty());
  engine::Ref<Baggage> item(riding.front());
  const engine::Vec2 at = PointOf(item->Owner());
  // This lookup sees the item even with the panel up, so it proves that nothing but the panel
  // keeps the touch away.
  ASSERT_EQ(Under(at), &item->Owner()) << "the touch would reach the item but for the panel";
  engine::Input::QueueDown(at);
  engine::Input::QueueUp(at);
  // The press shows in the first frame and the release in the second; the third would reveal a
  // pick that came late.
  Frames(3);
  EXPECT_FALSE(item->isSelect);
  EXPECT_FALSE(selection->currentBaggage);
  EXPECT_EQ(engine::Log::Count("选中"), 0u);

  // Once the panel is gone a touch picks as usual.
  panel.SetActive(false);
  Frames(1);
  // The riders are fetched again, because several frames have passed and the earlier list may no
  // longer match the belt.
  const std::vector<Baggage*> now = Riding();
  ASSERT_FALSE(now.empty());
  engine::Ref<Baggage> next(now.front());
  const engine::Vec2 there = PointOf(next->Owner());
  engine::Input::QueueDown(there);
  engine::Input::QueueUp(there);
  Frames(2);
  EXPECT_TRUE(next->isHaveSlot);
  // The log count runs over the whole test. It was 0 before the panel went away, so this 1 belongs
  // to the second touch.
  EXPECT_EQ(engine::Log::Count("选中"), 1u);
}

TEST_F(LevelPlayTest, SlidingFromOneItemToAnotherCancelsTheFirstAndPicksTheSecondAFrameLater) {
  Start();
  const std::vector<Baggage*> riding = Riding();
  ASSERT_GE(riding.size(), 2u);
  engine::Ref<Baggage> a(riding.front());
  engine::Ref<Baggage> b;
  for (Baggage* other : riding) {
    // More than 150 units apart on the screen, so that a finger on one item is well clear of the
    // other.
    if (glm::length(PointOf(other->Owner()) - PointOf(a->Owner())) > 150.0f) {
      b.Reset(other);
      break;
    }
  }
  ASSERT_TRUE(b) << "two items apart on the screen";

  engine::Input::QueueDown(PointOf(a->Owner()));
  Frames(1);
  ASSERT_TRUE(a->isSelect);

  // This single frame only lets go of `a`. The selection is empty at its end, although the finger
  // is already on `b`.
  engine::Input::QueueMove(PointOf(b->Owner()));
  Frames(1);
  EXPECT_FALSE(a->isSelect) << "sliding onto another item cancels the held one";
  EXPECT_FALSE(a->isHaveSlot);
  EXPECT_FALSE(b->isSelect) << "the item under the finger waits a frame";
  EXPECT_FALSE(selection->currentBaggage);

  // The move is queued again with a fresh point, because `b` kept riding during the last frame and
  // the finger must stay on it.
  engine::Input::QueueMove(PointOf(b->Owner()));
  Frames(1);
  EXPECT_TRUE(b->isSelect);
  EXPECT_EQ(selection->currentBaggage.Get(), &b->GetTransform());
  EXPECT_FALSE(a->isSelect);

  engine::Input::QueueUp(PointOf(b->Owner()));
  Frames(1);
  EXPECT_TRUE(b->isHaveSlot);
  EXPECT_FALSE(a->isHaveSlot);
  EXPECT_EQ(slots->allBaggage.size(), 1u);

  // The cancelled item flies back and rides the belt again.
  StepSeconds(1.0);
  // Picking took the item off its segment, so having a parent again shows that it is back on the
  // belt.
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsMoveBand());
  EXPECT_NE(a->GetTransform().Parent(), nullptr);
}

TEST_F(LevelPlayTest, ItemsOnTheRampRefuseATouch) {
  Start();
  engine::Ref<engine::GameObject> rampItem;
  engine::Vec2 at{0.0f};
  for (const auto& item : belt->allRampBaggage) {
    // An entry whose item is gone gives no point and is skipped, as is one that has no point on
    // the screen.
    const auto p = item ? ScreenPoint(item->GetTransform().Position()) : std::nullopt;
    // The item must also be the thing a touch would hit at that point; one hidden behind something
    // else would prove nothing here.
    if (p && Under(*p) == item.Get()) {
      rampItem = item;
      at = *p;
      break;
    }
  }
  ASSERT_TRUE(rampItem) << "the ramp is full after the warm-up and in view";
  // The follower shows that the item is still being led along the ramp, which is the state in
  // which it has to refuse the touch.
  ASSERT_NE(rampItem->GetComponent<engine::spline::SplineFollower>(), nullptr);

  engine::Input::QueueDown(at);
  Frames(1);
  Baggage* baggage = rampItem->GetComponent<Baggage>();
  EXPECT_FALSE(baggage->isSelect);
  EXPECT_FALSE(selection->currentBaggage);
  engine::Input::QueueUp(at);
  Frames(1);
  EXPECT_FALSE(baggage->isHaveSlot);
  EXPECT_TRUE(slots->allBaggage.empty());
  EXPECT_EQ(engine::Log::Count("选中"), 0u);

  // A held item slid onto the ramp item, and released there, stays held.
  engine::Ref<Baggage> held;
  for (Baggage* other : Riding()) {
    // Far enough away that the held item does not cover the ramp item the finger slides to later.
    if (glm::length(PointOf(other->Owner()) - PointOf(*rampItem)) > 200.0f) {
      held.Reset(other);
      break;
    }
  }
  ASSERT_TRUE(held) << "a riding item away from the ramp";
  engine::Input::QueueDown(PointOf(held->Owner()));
  Frames(1);
  ASSERT_TRUE(held->isSelect);
  ASSERT_TRUE(rampItem);
  // Without this, the slide could end on some other object, and the checks after it would say
  // nothing about ramp items.
  ASSERT_EQ(Under(PointOf(*rampItem)), rampItem.Get()) << "the ramp item is still under the finger";
  engine::Input::QueueMove(PointOf(*rampItem));
  Frames(1);
  EXPECT_TRUE(held->isSelect);
  EXPECT_EQ(selection->currentBaggage.Get(), &held->GetTransform());
  engine::Input::QueueUp(PointOf(*rampItem));
  Frames(1);
  // The finger is up, yet the item is still selected and holds no slot: the release neither sent
  // nor cancelled it.
  EXPECT_TRUE(held->isSelect);
  EXPECT_FALSE(held->isHaveSlot) << "a release over a ramp item sends nothing";
  EXPECT_EQ(selection->currentBaggage.Get(), &held->GetTransform());
}

TEST_F(LevelPlayTest, FullSlotsRefusePicksAndTheMergeCheckBroadcastsTheLoss) {
  Start();
  // Six items of which no kind reaches three: nothing can merge.
  std::vector<int> perKind(kBaggageKindCount + 1, 0);
  // The bound counts taps and waiting frames together, so a belt that brings no suitable item ends
  // the loop instead of hanging the test.
  for (int attempt = 0; attempt < 600 && FreeSlots() > 0; ++attempt) {
    // At most two of each kind are taken, so the six slots end up with at least three kinds, for
    // example 2 + 2 + 2, and no three alike.
    const auto candidates = Riding([&](const Baggage& b) { return perKind[static_cast<size_t>(b.baggageType)] < 2; });
    if (candidates.empty()) {
      Frames(1);
      continue;
    }
    ++perKind[static_cast<size_t>(candidates.front()->baggageType)];
    Tap(*candidates.front());
  }
  ASSERT_EQ(FreeSlots(), 0);
  ASSERT_EQ(slots->allBaggage.size(), 6u);
  EXPECT_EQ(loses, 0) << "the loss waits for the merge check";

  // A little longer than the 0.2 s delay of the merge check, so the check that finds no merge has
  // run by now.
  StepSeconds(0.25);
  EXPECT_GE(loses, 1);
  EXPECT_EQ(wins, 0);

  // A touch on a riding item does nothing while the slots are full.
  const auto riding = Riding();
  ASSERT_FALSE(riding.empty());
  engine::Ref<Baggage> item(riding.front());
  engine::Input::QueueDown(PointOf(item->Owner()));
  Frames(1);
  EXPECT_FALSE(item->isSelect);
  EXPECT_FALSE(selection->currentBaggage);
  engine::Input::QueueUp(PointOf(item->Owner()));
  Frames(1);
  EXPECT_FALSE(item->isHaveSlot);
  EXPECT_EQ(slots->allBaggage.size(), 6u);
}

// --- Merge, win and the first level ----------------------------------------

TEST_F(LevelPlayTest, ThreeWantedItemsMergeAtTheFirstCheckAndFlyToTheSecondToArrive) {
  Start();
  // Level 1 has a single open row, so there is exactly one front customer.
  ASSERT_EQ(FrontKinds(), std::vector<BaggageType>{kBurger});
  AIStateManager* customer = AIManager::Instance()->AvailableAI(kBurger);
  ASSERT_NE(customer, nullptr);

  std::vector<engine::Ref<Baggage>> sent;
  long long firstPlacement = -1;
  while (sent.size() < 3) {
    Baggage* item = WaitForRiding(kBurger);
    ASSERT_NE(item, nullptr) << "level 1 brings six burgers";
    // The reference is stored before the tap, so the later checks can tell whether the item was
    // destroyed.
    sent.emplace_back(item);
    Tap(*item);
    ASSERT_TRUE(sent.back()->isHaveSlot);
    // Read right after the tap, so the count starts at the frame that handled the release and
    // placed the item.
    if (firstPlacement < 0) firstPlacement = engine::Time::FrameCount();
    if (sent.size() < 3) {
      EXPECT_FALSE(customer->isHaveBaggage);
    }
  }
  // The three burgers arrived within one merge-check delay: the first placement's check merges them.
  ASSERT_LT(engine::Time::FrameCount() - firstPlacement, 12) << "taps spaced closer than the check delay";
  while (!customer->isHaveBaggage && engine::Time::FrameCount() - firstPlacement < 13) Frames(1);
  // 0.2 s is 12 frames at 60 per second; the loop above allows one more for rounding.
  EXPECT_TRUE(customer->isHaveBaggage) << "merged 0.2 s after the first placement";
  EXPECT_TRUE(slots->allBaggage.empty());

  // All three fly to where the second to arrive lay; at the end of the 0.2 s flight two vanish.
  const engine::Vec3 meet = sent[1]->GetTransform().Position();
  EXPECT_GT(engine::Distance(sent[0]->GetTransform().Position(), meet), 1.0f) << "one slot apart";
  // The flight also lasts 12 frames, so after 11 the outer two are almost at the meeting point but
  // still exist.
  Frames(11);
  ASSERT_TRUE(sent[0] && sent[2]);
  EXPECT_LT(engine::Distance(sent[0]->GetTransform().Position(), meet), 0.4f);
  EXPECT_LT(engine::Distance(sent[2]->GetTransform().Position(), meet), 0.4f);
  // Brings the total to 13 frames, one past the end of the flight, when the two spare items have
  // been removed.
  Frames(2);
  EXPECT_FALSE(sent[0]) << "the first to arrive vanishes";
  EXPECT_FALSE(sent[2]) << "the third to arrive vanishes";
  ASSERT_TRUE(sent[1]) << "the second to arrive is kept";

  StepSeconds(0.8);
  ASSERT_TRUE(sent[1]);
  EXPECT_EQ(sent[1]->GetTransform().Parent(), customer->baggageSlot.Get()) << "the customer carries it away";
  EXPECT_EQ(FreeSlots(), 6);
  // The served burger customer has left the row and the other two have each moved up a place,
  // which leaves the last one empty.
  EXPECT_EQ(RowKinds(0), (std::vector<BaggageType>{kBurger, kCake, BaggageType::None}));
}

TEST_F(LevelPlayTest, LastServiceWritesWinOncePerServedCustomerAndOnWinFollowsOneSecondLater) {
  Start();
  // Serve every customer by tapping the kind the front customer wants, one frame at a time.
  long long lastService = -1;
  // Carries the tap from one round to the next: when set, the press has already been shown and
  // this round queues the release. A tap therefore takes two rounds, with one frame each.
  engine::Ref<Baggage> pressed;
  for (int f = 0; f < 60 * 120 && lastService < 0; ++f) {
    if (pressed) {
      engine::Input::QueueUp(PointOf(pressed->Owner()));
      pressed.Reset();
    } else {
      const std::vector<BaggageType> front = FrontKinds();
      const BaggageType want = front.empty() ? BaggageType::None : front[0];
      // Counts the wanted items already in slots. At three the merge is only waiting for its
      // check, and a fourth would just fill a slot.
      const auto inSlots = std::count_if(slots->allBaggage.begin(), slots->allBaggage.end(),
                                         [&](const engine::Ref<Baggage>& b) { return b && b->baggageType == want; });
      // Stays null when no customer is at the front, when enough items are on hand or when none is
      // riding; the round then only steps a frame.
      Baggage* item = want == BaggageType::None || inSlots >= 3 ? nullptr : RidingOf(want);
      if (item) {
        engine::Input::QueueDown(PointOf(item->Owner()));
        pressed.Reset(item);
      }
    }
    Frames(1);
    // Level 1 has three customers, so this notes the first frame at which all of them hold their
    // item.
    if (Served() == 3) lastService = engine::Time::FrameCount();
  }
  ASSERT_EQ(Served(), 3);
  EXPECT_EQ(engine::Log::Count("win"), 3u) << "every served customer still in the scene writes it";
  EXPECT_EQ(wins, 0);
  EXPECT_EQ(loses, 0);

  while (wins == 0 && engine::Time::FrameCount() - lastService < 120) Frames(1);
  EXPECT_EQ(wins, 3) << "one OnWin per served customer, all in the same frame";
  const long long delay = engine::Time::FrameCount() - lastService;
  // One second is 60 frames; the window from 59 to 62 allows for where in a frame the timer starts
  // and ends.
  EXPECT_GE(delay, 59);
  EXPECT_LE(delay, 62) << "one second of real time after the last service";
  EXPECT_TRUE(LevelManager::Instance()->stickmanList.empty());
  // Three customers take three items each, so at least nine placements were logged; items moved to
  // another slot add more lines.
  EXPECT_GE(engine::Log::Count("选中"), 9u) << "one line per placement and re-placement";
}

struct QueueCase {
  uint64_t seed;
};
// GoogleTest finds this by the argument's type and uses it to show the seed in a failure message
// instead of raw bytes.
void PrintTo(const QueueCase& c, std::ostream* os) { *os << "seed " << c.seed; }

class LevelPlayQueueTest : public LevelPlayTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(LevelPlayQueueTest, FirstLevelKeepsItsAuthoredOrderWhateverTheSeed) {
  // Seeded before the load, so that random draws made while the level is set up already depend on
  // this seed. Start is not used, because its warm-up would consume the queues before they can be
  // looked at.
  engine::Random::Seed(GetParam().seed);
  Data().levelCount = 1;
  LoadGame();
  Frames(1);  // the level manager builds its queues before its first frame
  LevelManager* level = LevelManager::Instance();
  ASSERT_NE(level, nullptr);

  // Customers already created, in creation order, then the queue: the authored order.
  std::vector<BaggageType> customers;
  for (AIStateManager* c : Scene().FindObjectsOfType<AIStateManager>()) customers.push_back(c->AIType);
  // Adding the rest of the queue to the customers already created gives the full list, however
  // many the first frame has spawned.
  customers.insert(customers.end(), level->stickmanList.begin(), level->stickmanList.end());
  EXPECT_EQ(customers, (std::vector<BaggageType>{kBurger, kBurger, kCake}));

  // The item queue is what is left of six burgers then three cakes, consumed from the front.
  const std::vector<BaggageType> authored{kBurger, kBurger, kBurger, kBurger, kBurger, kBurger, kCake, kCake, kCake};
  // Checked first, because a longer list would make the subtraction below point before the start
  // of `authored`.
  ASSERT_LE(level->baggageList.size(), authored.size());
  // Compares with the tail of the same length: with one item already taken, the remaining 8 must
  // be five burgers and three cakes.
  EXPECT_TRUE(std::equal(level->baggageList.begin(), level->baggageList.end(),
                         authored.end() - static_cast<long>(level->baggageList.size())));

  // After the warm-up the single open row shows them front to back.
  StepSeconds(3.0);
  EXPECT_EQ(AIManager::Instance()->allRow.size(), 1u);
  EXPECT_EQ(RowKinds(0), (std::vector<BaggageType>{kBurger, kBurger, kCake}));
}

// The name function labels the cases by seed, as in Seed12345, instead of by their position in the
// list.
INSTANTIATE_TEST_SUITE_P(Seeds, LevelPlayQueueTest, ::testing::Values(QueueCase{1}, QueueCase{7}, QueueCase{12345}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace Brindle::testing

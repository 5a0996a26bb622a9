/*
 * Follows an item through its life in small hand-built scenes: down the ramp, onto a belt segment,
 * picked, cancelled or sent off, into a slot, and merged for a waiting customer. The fixture's
 * builders make the ramp, items, slots and customer, and most tests call the item's operations
 * directly with the selection manager switched off. State that changes at once is checked right
 * after the call; flights and tweens are checked after stepping frames of 1/60 s. A second fixture
 * loads the authored game and plays it by queued taps until the log reports a win.
 */
#include "game/Baggage/Baggage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BeltTestScene.h"
#include "SceneFixture.h"
#include "engine/input/Input.h"
#include "game/Slot/SlotManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/SO/ParticleSO.h"
#include "game/Slot/Slot.h"

namespace Brindle {
namespace {

// The raw pointers refer to components owned by the scene, which SetUp builds anew for each test.
// Objects that a test expects to be destroyed are held through engine::Ref instead, which turns
// false once its target is gone.
class BaggageTest : public testing::BeltTestScene {
 protected:
  void SetUp() override {
    BeltTestScene::SetUp();
    click = &Scene().CreateObject("点击").AddComponent<engine::AudioSource>();
    mergeSound = &Scene().CreateObject("合成").AddComponent<engine::AudioSource>();
    engine::GameObject& cam = Scene().CreateObject("Main Camera");
    cam.SetTag(TagHolder::MainCamera_Tag);
    cam.GetTransform().SetPosition({0, 10, 0});
    // With the view along -Y, a pick's move towards the camera shows up as +1 in world y.
    cam.GetTransform().SetEulerAngles({90, 0, 0});  // looking straight down
    cam.AddComponent<engine::Camera>();
    selection = &Scene().CreateObject("RaySelectionManager").AddComponent<RaySelectionManager>();
    selection->SetEnabled(false);  // the tests call the item's operations themselves
  }

  /// An item of `kind` at `at`: a dynamic body without gravity and a solid box.
  /// Collects the item of every OnSetSlotBaggage broadcast into `payloads`.
  void CaptureSendOffs(std::vector<engine::Object*>& payloads) {
    // The handler holds a reference to the caller's vector and stores addresses, so the vector
    // must live as long as send-offs can occur, and a payload can be compared with &item.
    EventManager::AddHandler(
        GameEvent::OnSetSlotBaggage,
        EventManager::Make<engine::Object&>(this, "capture", std::function<void(engine::Object&)>([&payloads](
                                                                 engine::Object& o) { payloads.push_back(&o); })));
  }
  Baggage& MakeItem(BaggageType kind, engine::Vec3 at) {
    engine::GameObject& o = Scene().CreateObject(std::string(BaggageTypeName(kind)));
    o.SetLayer(testing::kItemLayer);
    o.GetTransform().SetPosition(at);
    engine::RigidbodyDesc body;
    // Without gravity an item keeps the height it was given, which the glide test relies on when
    // it expects y to stay 0.3.
    body.useGravity = false;
    o.AddComponent<engine::Rigidbody>(body);
    engine::BoxColliderDesc box;
    box.size = engine::Vec3(0.5f);
    o.AddComponent<engine::BoxCollider>(box);
    auto& item = o.AddComponent<Baggage>();
    item.baggageType = kind;
    return item;
  }

  /// An item on a straight ramp of length 10 along +X, standing at `percent` of it.
  Baggage& MakeRampItem(double percent) {
    // The ramp is built on first use and shared by later items of the same test. On it, 0.8 lies
    // at x = 8 and 0.95 at x = 9.5.
    if (!ramp) ramp = &MakeRampPath({0, 0, 20}, {10, 0, 20});
    Baggage& item = MakeItem(BaggageType::Burger, {0, 0, 20});
    auto& follower = item.Owner().AddComponent<engine::spline::SplineFollower>();
    // At speed 0 the item stays at the percent the test sets, so a join depends on that value and
    // not on how many frames have run.
    follower.followSpeed = 0.0f;
    follower.applyRotation = false;
    // The path is bound first, since the percent is a position along that path.
    follower.Bind(*ramp);
    follower.SetPercent(percent);
    item.Owner().AddComponent<BaggageRay>();
    return item;
  }

  /// A slot at `at` whose point is its own transform.
  Slot& MakeSlot(engine::Vec3 at) {
    engine::GameObject& o = Scene().CreateObject("Slot");
    o.GetTransform().SetPosition(at);
    auto& slot = o.AddComponent<Slot>();
    slot.point.Reset(&o.GetTransform());
    return slot;
  }

  /// Runs frames until `item` rides a segment (at most one second).
  void UntilOnBelt(Baggage& item) {
    // Stops at the first frame in which the item rides, so the glide to the segment's centre has
    // barely begun when the caller goes on. A failed ASSERT leaves just this helper, not the
    // calling test.
    for (int i = 0; i < 60 && !item.IsMoveBand(); ++i) Frames(1);
    ASSERT_TRUE(item.IsMoveBand());
  }

  /// One open row with one place and a customer wanting `kind` assigned to it.
  AIStateManager& SeatCustomer(BaggageType kind) {
    engine::Scene& scene = Scene();
    AIManager* ai = nullptr;
    engine::GameObject* placeObj = nullptr;
    {
      // The scope must close before the customer is seated: the row and its place are filled in
      // while it is open, and the manager opens its rows when it ends.
      engine::Scene::BuildScope scope(scene);  // the manager opens its rows once its fields are set
      ai = &scene.CreateObject("AIManager").AddComponent<AIManager>();
      engine::GameObject& rowObj = scene.CreateObject("Row");
      auto& row = rowObj.AddComponent<AIRowControl>();
      placeObj = &scene.CreateObject("Place", &rowObj.GetTransform());
      placeObj->GetTransform().SetPosition({0, 0, -6});
      row.AIRowSlots.emplace_back(&placeObj->AddComponent<AIRowSlot>());
      ai->allRowObj.emplace_back(&rowObj);
    }
    // A served customer walks off towards an exit, so the scene gets one on either side of the
    // place.
    for (engine::Vec3 at : {engine::Vec3(-8, 0, -6), engine::Vec3(8, 0, -6)}) {
      engine::GameObject& exitObj = scene.CreateObject("Exit");
      exitObj.SetTag(TagHolder::AIExitPoint_Tag);
      exitObj.GetTransform().SetPosition(at);
    }
    engine::GameObject& o = scene.CreateObject("Customer");
    o.GetTransform().SetPosition({0, 0, -6});
    o.AddComponent<engine::nav::NavMeshAgent>();
    o.AddComponent<engine::Animator>();
    auto& customer = o.AddComponent<AIStateManager>();
    // The wanted kind and the carry point are set before SetAIRowTarget, so the customer is
    // complete when it takes its place.
    customer.AIType = kind;
    engine::GameObject& carry = scene.CreateObject("Carry", &o.GetTransform());
    carry.GetTransform().SetLocalPosition({0, 1.5f, 0.4f});
    customer.baggageSlot.Reset(&carry.GetTransform());
    customer.SetAIRowTarget(*placeObj->GetComponent<AIRowSlot>());
    return customer;
  }

  size_t CountNamed(const std::string& name) const {
    size_t n = 0;
    // Objects already marked for destruction are left out, so the count does not depend on when
    // the scene flushes them.
    for (const auto& o : Scene().Objects()) n += (o->Name() == name && !o->IsDestroyPending()) ? 1 : 0;
    return n;
  }
  engine::Scene& Scene() const { return eng->ActiveScene(); }

  // Gets one play request per SetSlot, even for a slot the item is already in.
  engine::AudioSource* click = nullptr;
  // Gets one play request per Merge call, for kept and vanishing items alike.
  engine::AudioSource* mergeSound = nullptr;
  RaySelectionManager* selection = nullptr;
  engine::spline::SplinePath* ramp = nullptr;
};

// --- Belt joining -----------------------------------------------------------

TEST_F(BaggageTest, RampItemJoinsOnlyPastNineTenthsOfTheRamp) {
  struct Case {
    double percent;
    bool joins;
  };
  // The threshold is the single-precision 0.9 widened: 0.8999999761581421.
  const Case cases[] = {{0.8, false}, {0.89999997, false}, {0.9, true}, {0.95, true}, {1.0, true}};
  // 0.89999997 falls about 6e-9 short of the limit and is refused, while the double 0.9 lies just
  // above it and joins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    Baggage& item = MakeRampItem(c.percent);
    engine::GameObject& segment = MakeSegment(item.GetTransform().Position(), 0.0f);
    Frames(3);
    EXPECT_EQ(item.IsMoveBand(), c.joins);
    EXPECT_EQ(item.GetTransform().Parent(), c.joins ? &segment.GetTransform() : nullptr);
    engine::Destroy(item.Owner());
    engine::Destroy(segment);
    // The frame carries out both destroys, so the next case does not meet this case's segment or
    // item.
    Frames(1);
  }
}

// A refusal is not final. The item is first turned away at 0.8 while already touching the segment,
// and must still join once it has moved on to 0.95 without the segment being replaced.
TEST_F(BaggageTest, RampItemJoinsOnALaterStepOnceFarEnough) {
  Baggage& item = MakeRampItem(0.8);
  ConveyorBelt& belt = MakeBelt(4);
  belt.allRampBaggage.emplace_back(&item.Owner());
  // The segment is made with speed 0, so reading 1.75 from it later proves that the join set the
  // segment's speed from the data.
  Data().conveyorSpeed = 1.75f;
  auto* follower = item.GetComponent<engine::spline::SplineFollower>();
  engine::GameObject& segment = MakeSegment(ramp->EvaluatePosition(0.95), 0.0f);
  Frames(10);
  EXPECT_FALSE(item.IsMoveBand()) << "0.8 of the ramp over the belt's edge is not enough";
  EXPECT_EQ(item.GetTransform().Parent(), nullptr);

  follower->SetPercent(0.95);
  Frames(2);
  ASSERT_TRUE(item.IsMoveBand());
  EXPECT_EQ(item.GetTransform().Parent(), &segment.GetTransform());
  EXPECT_FLOAT_EQ(segment.GetComponent<engine::spline::SplineFollower>()->followSpeed, 1.75f);
  EXPECT_FALSE(item.Col()->isTrigger);
  EXPECT_TRUE(belt.allRampBaggage.empty());
  // The ray and the ramp follower are gone one frame after the join at the latest, so the ramp no
  // longer steers the item.
  Frames(1);
  EXPECT_EQ(item.GetComponent<BaggageRay>(), nullptr);
  EXPECT_EQ(item.GetComponent<engine::spline::SplineFollower>(), nullptr);
}

TEST_F(BaggageTest, SegmentThatIsNotFreeOrNotTaggedIsIgnored) {
  struct Case {
    const char* name;
    bool tagged;
    bool occupied;
    bool selected;
  };
  // Each case breaks one condition while 0.95 of the ramp would otherwise be enough. The held case
  // sets isSelect directly, because ISelect would also lift the item away from the segment.
  const Case cases[] = {
      {"occupied segment", true, true, false},
      {"untagged trigger", false, false, false},
      {"item held by the player", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Baggage& item = MakeRampItem(0.95);
    item.isSelect = c.selected;
    engine::GameObject& segment = MakeSegment(item.GetTransform().Position(), 0.0f);
    if (!c.tagged) segment.SetTag("Untagged");
    // The rider is a bare object placed far above, so what blocks the join is the segment's child
    // count and not a collision.
    if (c.occupied) Scene().CreateObject("Rider", &segment.GetTransform()).GetTransform().SetPosition({0, 50, 0});
    Frames(5);
    EXPECT_FALSE(item.IsMoveBand());
    EXPECT_EQ(item.GetTransform().Parent(), nullptr);
    EXPECT_NE(item.GetComponent<engine::spline::SplineFollower>(), nullptr);
    engine::Destroy(item.Owner());
    engine::Destroy(segment);
    Frames(1);
  }
}

TEST_F(BaggageTest, GlideCentresTheItemOnItsSegmentKeepingItsHeight) {
  engine::GameObject& segment = MakeSegment({2, 0, 2}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Cake, {2.4f, 0.3f, 2.2f});
  UntilOnBelt(item);
  engine::Transform& t = item.GetTransform();
  ASSERT_EQ(t.Parent(), &segment.GetTransform());
  const engine::Vec3 before = t.LocalPosition();
  Frames(1);
  const float d = glm::length(before);  // world distance: the segment has unit scale, no turn
  // The item starts at local (0.4, 0.3, 0.2), about 0.54 from the origin, so k is near 0.54 / 60 *
  // 2 = 0.018: one frame covers about 1.8 percent of the remaining offset.
  const float k = d * (1.0f / 60.0f) * 2.0f;
  const engine::Vec3 expected = before + (engine::Vec3(0, before.y, 0) - before) * k;
  EXPECT_TRUE(Near(t.LocalPosition(), expected, 1e-5f));
  // The kept height of 0.3 counts in the distance, so k does not drop below 0.3 / 60 * 2 = 0.01.
  // Over 600 frames 0.4 shrinks to about 0.001, well inside the 0.02 limit.
  StepSeconds(10.0);
  EXPECT_NEAR(t.LocalPosition().x, 0.0f, 0.02f);
  EXPECT_NEAR(t.LocalPosition().z, 0.0f, 0.02f);
  EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.3f);
}

// --- Pick, cancel, send -----------------------------------------------------

TEST_F(BaggageTest, PickLiftsScalesSpinsAndHoldsTheItem) {
  MakeSegment({0, 0, 0}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Donut, {0, 0, 0});
  UntilOnBelt(item);
  engine::Transform& t = item.GetTransform();
  const engine::Vec3 picked = t.Position();
  item.ISelect();
  EXPECT_TRUE(item.isSelect);
  EXPECT_FALSE(item.IsMoveBand());
  EXPECT_EQ(t.Parent(), nullptr);
  EXPECT_TRUE(Near(item.UnSelectedPos(), picked));
  EXPECT_TRUE(Near(t.Position(), picked + engine::Vec3(0, 1, 0))) << "one unit towards the camera";
  EXPECT_EQ(selection->currentBaggage.Get(), &t);
  EXPECT_TRUE(item.Body()->isKinematic);
  EXPECT_TRUE(item.Col()->isTrigger);

  StepSeconds(0.25);
  EXPECT_TRUE(Near(t.LocalScale(), engine::Vec3(1.5f)));
  EXPECT_FALSE(item.IsMoveBand()) << "a held item never rejoins the belt";
  // The spin: a full turn about the vertical axis every 5 s, after 0.1 s.
  const float y0 = t.LocalEulerAngles().y;
  // A turn in 5 s is 72 degrees a second, so 1.25 s gives 90. y0 was read after the 0.1 s delay
  // had passed, so the delay does not enter the sum.
  StepSeconds(1.25);
  EXPECT_NEAR(engine::WrapDegrees(t.LocalEulerAngles().y - y0), 90.0f, 2.0f);
  // Five more seconds add a full turn and bring the angle back to 90 past y0. A spin that ran just
  // once would have stopped earlier.
  StepSeconds(5.0);
  EXPECT_NEAR(engine::WrapDegrees(t.LocalEulerAngles().y - y0 + 1.0f), 91.0f, 2.0f) << "loops endlessly";
}

TEST_F(BaggageTest, CancelReturnsTheItemAndTheBeltTakesItAgain) {
  MakeSegment({0, 0, 0}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Donut, {0.2f, 0, 0});
  UntilOnBelt(item);
  engine::Transform& t = item.GetTransform();
  item.ISelect();
  // This is the place the item had before the lift, and the place a cancel returns it to.
  const engine::Vec3 picked = item.UnSelectedPos();
  StepSeconds(0.5);
  item.INotSelected();
  EXPECT_FALSE(item.isSelect);
  EXPECT_FALSE(item.Body()->isKinematic);
  EXPECT_FALSE(item.Col()->isTrigger);
  StepSeconds(0.25);
  EXPECT_TRUE(Near(t.LocalScale(), engine::Vec3(1.0f)));
  // The spin loops without end, so a count of zero means the cancel killed it; the scale back to 1
  // has run out by itself.
  EXPECT_EQ(engine::tween::CountOf(t), 0u) << "the spin is gone";
  UntilOnBelt(item);
  EXPECT_NE(t.Parent(), nullptr);
  // The start 0.2 off centre leaves room for the glide, which may pull the item towards the
  // segment's middle after it rejoins.
  EXPECT_LT(glm::length(t.Position() - picked), 0.5f) << "back where it was picked";
}

TEST_F(BaggageTest, SendOffBroadcastsTheItemAndEndsThePick) {
  std::vector<engine::Object*> payloads;
  CaptureSendOffs(payloads);
  MakeSegment({0, 0, 0}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Pie, {0, 0, 0});
  UntilOnBelt(item);
  engine::Transform& t = item.GetTransform();
  item.ISelect();
  // By now the pick's scaling is over and the endless spin is running, so the send-off has a live
  // tween to kill.
  StepSeconds(0.5);
  item.ISelected();
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0], &item);
  EXPECT_TRUE(item.isHaveSlot);
  EXPECT_TRUE(item.isSelect) << "stays set once sent";
  EXPECT_EQ(t.Parent(), nullptr);
  EXPECT_TRUE(item.Body()->isKinematic);
  EXPECT_FALSE(item.Col()->Enabled());
  EXPECT_EQ(engine::tween::CountOf(t), 1u) << "spin and pick scale killed; only the turn remains";
  StepSeconds(0.25);
  EXPECT_TRUE(Near(t.Rotation() * engine::Vec3(0, 0, 1), {1, 0, 0})) << "turned to (0, 90, 0)";

  // Once sent, pick and cancel do nothing.
  const engine::Vec3 at = t.Position();
  // isHaveSlot shuts out both calls. Otherwise ISelect would lift the item by one, and
  // INotSelected would make the body dynamic and the collider solid again.
  item.ISelect();
  item.INotSelected();
  StepSeconds(0.3);
  EXPECT_TRUE(Near(t.Position(), at));
  EXPECT_TRUE(item.Body()->isKinematic);
  EXPECT_FALSE(item.Col()->Enabled());
}

// --- Slots ------------------------------------------------------------------

TEST_F(BaggageTest, SetSlotFliesToTheSlotAndRecordsIt) {
  struct Case {
    BaggageType kind;
    float scale;
  };
  // The steak model is bigger: it shows smaller in a slot.
  const Case cases[] = {{BaggageType::Steak, 0.6f}, {BaggageType::Burger, 0.9f}, {BaggageType::Sushi, 0.9f}};
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(BaggageTypeName(c.kind));
    // The log is cleared for each case so its count can be exactly 1; the sound's count keeps
    // growing and is compared with its value at the start of the case.
    engine::Log::ClearMemory();
    const int plays = click->PlayRequests();
    Slot& slot = MakeSlot({x, 0, 5});
    Baggage& item = MakeItem(c.kind, {x, 0, 0});
    item.SetSlot(slot);
    EXPECT_EQ(engine::Log::Count("选中"), 1u);
    EXPECT_EQ(click->PlayRequests(), plays + 1);
    EXPECT_EQ(slot.Baggage.Get(), &item);
    EXPECT_EQ(slot.baggageType, c.kind);
    EXPECT_EQ(item.CurrentSlot.Get(), &slot);
    // Slot and item record each other inside SetSlot, before any frame runs; the move and the
    // scaling are done within this quarter second.
    StepSeconds(0.25);
    EXPECT_TRUE(Near(item.GetTransform().Position(), {x, 0, 5}));
    EXPECT_TRUE(Near(item.GetTransform().LocalScale(), engine::Vec3(c.scale)));
    x += 2.0f;
  }
}

TEST_F(BaggageTest, PlacingIntoTheSameSlotAgainReRecordsIt) {
  Slot& slot = MakeSlot({1, 0, 5});
  Baggage& item = MakeItem(BaggageType::Cake, {0, 0, 0});
  item.SetSlot(slot);
  StepSeconds(0.25);
  // The slot being left is also the slot being entered, so releasing the old one must not wipe the
  // new record.
  item.SetSlot(slot);
  EXPECT_EQ(engine::Log::Count("选中"), 2u);
  EXPECT_EQ(click->PlayRequests(), 2);
  EXPECT_EQ(slot.Baggage.Get(), &item);
  EXPECT_EQ(item.CurrentSlot.Get(), &slot);
  StepSeconds(0.25);
  EXPECT_TRUE(Near(item.GetTransform().Position(), {1, 0, 5}));
}

// A slot that an item leaves is cleared only if it still records that item. Both halves of the
// rule run without a frame in between, since the records change inside SetSlot.
TEST_F(BaggageTest, MovingToAnotherSlotFreesTheOldOneUnlessItWasRetaken) {
  Slot& a = MakeSlot({0, 0, 5});
  Slot& b = MakeSlot({1, 0, 5});
  Slot& c = MakeSlot({2, 0, 5});
  Baggage& first = MakeItem(BaggageType::Cake, {0, 0, 0});
  Baggage& second = MakeItem(BaggageType::Pie, {0, 0, 0});
  first.SetSlot(a);
  first.SetSlot(b);
  EXPECT_FALSE(a.Baggage);
  EXPECT_EQ(a.baggageType, BaggageType::None);
  EXPECT_EQ(b.Baggage.Get(), &first);

  // b now records another item (a shift moved `second` in): moving `first` on leaves b alone.
  second.SetSlot(b);
  // first.CurrentSlot still names b although b now records second. Clearing b without comparing
  // would lose second's place.
  first.SetSlot(c);
  EXPECT_EQ(b.Baggage.Get(), &second);
  EXPECT_EQ(c.Baggage.Get(), &first);
  EXPECT_EQ(first.CurrentSlot.Get(), &c);
  EXPECT_EQ(second.CurrentSlot.Get(), &b);
}

// --- Merge ------------------------------------------------------------------

TEST_F(BaggageTest, MergeKeepsOneItemForTheCustomerAndDestroysTwo) {
  AIStateManager& customer = SeatCustomer(BaggageType::Burger);
  AIRowSlot* place = customer.targetTransform->GetComponent<AIRowSlot>();
  ASSERT_NE(place, nullptr);
  // Two of these items are destroyed during the test, so they are held by Ref, whose test for
  // false is how the destruction is seen.
  std::vector<engine::Ref<Baggage>> items;
  std::vector<Slot*> slots;
  for (int i = 0; i < 3; ++i) {
    slots.push_back(&MakeSlot({static_cast<float>(i), 0, 5}));
    Baggage& item = MakeItem(BaggageType::Burger, {static_cast<float>(i), 0, 0});
    item.SetSlot(*slots.back());
    items.emplace_back(&item);
  }
  StepSeconds(0.3);
  const std::string effect = Assets::Particle()->baggageMerge_Part->Name() + "(Clone)";
  const engine::Vec3 pos(1, 2, 5);
  // The flag tells whether the item vanishes on arrival: true for the first and third, false for
  // the second, which goes on to the customer.
  items[0]->Merge(pos, true);
  items[1]->Merge(pos, false);
  items[2]->Merge(pos, true);

  EXPECT_EQ(mergeSound->PlayRequests(), 3);
  // Serving happens inside Merge and not on landing, so the place is free for the next customer
  // while the items are still flying.
  EXPECT_TRUE(customer.isHaveBaggage) << "the kept item's customer is served at once";
  EXPECT_TRUE(place->IsFree());
  for (Slot* s : slots) EXPECT_FALSE(s->Baggage);
  for (auto& item : items) {
    EXPECT_FALSE(item->CurrentSlot);
    EXPECT_TRUE(item->Col()->isTrigger);
    EXPECT_TRUE(item->Body()->isKinematic);
  }

  Frames(9);  // 0.15 s: all three still in flight
  for (auto& item : items) EXPECT_TRUE(item);
  EXPECT_EQ(CountNamed(effect), 0u);
  // 14 frames make about 0.233 s, just past the 0.2 s flight. The two items vanish and the effect
  // appears on arrival, not at the call.
  Frames(5);  // past 0.2 s
  EXPECT_FALSE(items[0]);
  EXPECT_FALSE(items[2]);
  ASSERT_TRUE(items[1]);
  EXPECT_EQ(CountNamed(effect), 1u) << "one effect, for the kept item only";
  EXPECT_TRUE(Near(items[1]->GetTransform().Position(), pos, 0.05f));

  StepSeconds(0.1 + 0.4);  // shrink, then the settle onto the carry point
  engine::Transform& kept = items[1]->GetTransform();
  EXPECT_EQ(kept.Parent(), customer.baggageSlot.Get());
  EXPECT_TRUE(Near(kept.LocalPosition(), engine::Vec3(0.0f), 1e-3f));
  EXPECT_TRUE(Near(kept.LocalEulerAngles(), {40, 0, 0}, 0.05f));
  // This is the world scale, so it holds whatever scale the carry point passes on to its child.
  EXPECT_TRUE(Near(kept.LossyScale(), engine::Vec3(0.6f), 1e-3f));
  EXPECT_EQ(CountNamed(effect), 1u);
}

TEST_F(BaggageTest, MergeStraightFromTheBeltDetachesTheItem) {
  SeatCustomer(BaggageType::Taco);
  engine::GameObject& segment = MakeSegment({0, 0, 0}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Taco, {0, 0, 0});
  UntilOnBelt(item);
  // The item has never been in a slot, so Merge has to work without a CurrentSlot and free the
  // segment itself.
  item.Merge({0, 3, 3}, true);
  EXPECT_EQ(item.GetTransform().Parent(), nullptr);
  EXPECT_FALSE(item.IsMoveBand());
  EXPECT_EQ(segment.GetTransform().ChildCount(), 0u);
  // Taken while the item is alive. After the flight ends the plain reference must not be used, so
  // the last check goes through ref.
  engine::Ref<Baggage> ref(&item);
  Frames(6);  // flying over the segment it has just left: the belt does not take it back
  ASSERT_TRUE(ref);
  EXPECT_EQ(item.GetTransform().Parent(), nullptr);
  EXPECT_EQ(segment.GetTransform().ChildCount(), 0u);
  StepSeconds(0.3);
  EXPECT_FALSE(ref);
}

TEST_F(BaggageTest, ItemMergedFromTheBeltIgnoresTapsOnItsWayToTheCustomer) {
  // A belt item merged straight from its segment keeps a live trigger on the
  // items' layer all the way onto its customer; tapping it must change nothing.
  AIStateManager& customer = SeatCustomer(BaggageType::Taco);
  auto& slots = Scene().CreateObject("SlotManager").AddComponent<SlotManager>();
  // One empty slot is at hand, so a tap that wrongly sent the item off would have somewhere to put
  // it and would show in the checks.
  slots.allSlot.emplace_back(&MakeSlot({4, 0, 4}));
  selection->SetEnabled(true);
  std::vector<engine::Object*> payloads;
  CaptureSendOffs(payloads);
  MakeSegment({0, 0, 0}, 0.0f);
  Baggage& item = MakeItem(BaggageType::Taco, {0, 0, 0});
  UntilOnBelt(item);
  engine::Ref<Baggage> kept(&item);
  // false makes this the kept item, the one that survives the flight and travels on to the carry
  // point.
  item.Merge({0, 2, -2}, false);

  const auto tap = [&](const char* moment) {
    SCOPED_TRACE(moment);
    // Keep the camera straight above the item: the customer walks off towards an exit.
    engine::Camera::Main()->GetTransform().SetPosition(kept->GetTransform().Position() + engine::Vec3(0, 10, 0));
    const engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(kept->GetTransform().Position());
    const engine::Vec2 screen = engine::Input::ScreenSize();
    ASSERT_TRUE(p.z > 0 && p.x > 0 && p.y > 0 && p.x < screen.x && p.y < screen.y) << "in view";
    // Uses the selection manager's own layer mask. Without this check the test could pass merely
    // because the tap missed the item.
    ASSERT_TRUE(engine::physics::Raycast(engine::Camera::Main()->ScreenPointToRay({p.x, p.y}), engine::physics::kInfinity,
                                         selection->layerMask))
        << "the tap ray meets it";
    // Press and release are queued together as one tap, and the two frames below give the game
    // time to handle them.
    engine::Input::QueueDown({p.x, p.y});
    engine::Input::QueueUp({p.x, p.y});
    Frames(2);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isSelect);
    EXPECT_FALSE(kept->isHaveSlot);
    EXPECT_TRUE(payloads.empty()) << "not sent to the slots";
    EXPECT_FALSE(slots.allSlot[0]->Baggage);
    EXPECT_EQ(selection->currentBaggage.Get(), nullptr);
  };
  Frames(3);
  tap("in flight");
  // Flight, shrink and settle take about 0.2 + 0.1 + 0.4 = 0.7 s from the merge, and the first tap
  // has already used some frames, so the item is now under the carry point.
  StepSeconds(0.7);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->GetTransform().Parent(), customer.baggageSlot.Get());
  tap("on the carry point");
  EXPECT_EQ(kept->GetTransform().Parent(), customer.baggageSlot.Get()) << "still carried";
  StepSeconds(0.5);
  EXPECT_TRUE(Near(kept->GetTransform().LocalPosition(), engine::Vec3(0.0f), 1e-3f));
}

}  // namespace
}  // namespace Brindle

namespace Brindle {
namespace {

// The authored game scene, played by tapping riding items that a front customer wants.
class BaggageGameSceneTest : public testing::SceneFixture {
 protected:
  /// Taps the first riding item in view whose kind a front customer wants; false if none.
  bool TapWantedItem() {
    ConveyorBelt* belt = ConveyorBelt::Instance();
    AIManager* ai = AIManager::Instance();
    engine::Camera* camera = engine::Camera::Main();
    if (!belt || !ai || !camera) return false;
    const std::vector<BaggageType> wanted = ai->FrontAITypes();
    const engine::Vec2 screen = engine::Input::ScreenSize();
    for (auto& segment : belt->allConveyor) {
      // A riding segment has exactly one child; a free one has none, and GetChild(0) below needs a
      // child to exist.
      if (segment->GetTransform().ChildCount() != 1) continue;
      auto* item = segment->GetTransform().GetChild(0)->Owner().GetComponent<Baggage>();
      if (!item || std::find(wanted.begin(), wanted.end(), item->baggageType) == wanted.end()) continue;
      const engine::Vec3 p = camera->WorldToScreenPoint(item->GetTransform().Position());
      // Skips items behind the camera and those within 50 pixels of the screen's edge, so a tap
      // lands well inside the view.
      if (p.z <= 0 || p.x < 50 || p.y < 50 || p.x > screen.x - 50 || p.y > screen.y - 50) continue;
      engine::Input::QueueDown({p.x, p.y});
      engine::Input::QueueUp({p.x, p.y});
      // A successful tap steps two frames itself, which the caller's loop does not count.
      Frames(2);
      return true;
    }
    return false;
  }
};

TEST_F(BaggageGameSceneTest, TappingWantedItemsServesEveryCustomerAndWins) {
  LoadGame();
  StepSeconds(2.0);
  const std::string effect = Assets::Particle()->baggageMerge_Part->Name() + "(Clone)";
  int taps = 0;
  // Gives up after 5400 rounds, about 90 s of play plus the frames spent in taps. A tap is tried
  // every 20 rounds, a third of a second apart, and the loop ends early at the win.
  for (int frame = 0; frame < 60 * 90 && engine::Log::Count("win") == 0; ++frame) {
    if (frame % 20 == 0 && TapWantedItem()) ++taps;
    Frames(1);
  }
  EXPECT_GE(engine::Log::Count("win"), 1u) << taps << " taps";
  // Three customers are served and each merge takes three items, so at least 3 * 3 = 9 taps are
  // needed. Every placement in a slot also logs once, which gives the same lower bound for the log
  // below.
  EXPECT_GE(taps, 9);
  EXPECT_GE(engine::Log::Count("选中"), 9u);
  // Every served customer carries its kept item on its carry point.
  StepSeconds(1.0);
  int carried = 0;
  for (AIStateManager* customer : Scene().FindObjectsOfType<AIStateManager>()) {
    if (!customer->isHaveBaggage) continue;
    engine::Transform* carry = customer->baggageSlot.Get();
    ASSERT_NE(carry, nullptr);
    // Exactly one child: of the three merged items the kept one arrives here and the other two are
    // gone.
    ASSERT_EQ(carry->ChildCount(), 1u);
    auto* item = carry->GetChild(0)->Owner().GetComponent<Baggage>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->baggageType, customer->AIType);
    EXPECT_LT(glm::length(carry->GetChild(0)->LocalPosition()), 1e-3f);
    ++carried;
  }
  EXPECT_EQ(carried, 3);
  // No item may be left over in the slots, so each one sent there was used up in a merge.
  EXPECT_TRUE(SlotManager::Instance()->allBaggage.empty());
}

}  // namespace
}  // namespace Brindle

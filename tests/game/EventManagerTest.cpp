/*
 * Exercises the static event bus: handlers are stored under an event and the number of arguments
 * they take, and a broadcast runs the ones whose argument count matches, in subscription order. A
 * handler is identified by its receiver and its operation, so the tests unsubscribe by building an
 * equal handler afresh with Bind. The tables are process-wide; the fixture empties them around
 * each test, which is why a test may end with handlers still subscribed to its locals. Later tests
 * change subscriptions during a broadcast, throw from a handler, and let receivers be disabled or
 * destroyed.
 */
#include "game/Manager/EventManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Component.h"

namespace Brindle {
namespace {

using EventManagerTest = testing::GameFixture;

// A listener that records which of its operations ran.
struct Listener {
  // Points to a vector owned by the test, so that several listeners write into one log and the
  // order between them can be compared. The vector has to outlive the broadcasts.
  std::vector<std::string>* calls;
  std::string name;
  void OnWin() { calls->push_back(name + ".OnWin"); }
  void OnLose() { calls->push_back(name + ".OnLose"); }
  // The instance id goes into the entry so that a test can tell which payload arrived, not merely
  // that one did.
  void OnItem(engine::Object& value) { calls->push_back(name + ".OnItem#" + std::to_string(value.InstanceId())); }
  void OnPair(engine::Object& a, engine::Object& b) {
    calls->push_back(name + ".OnPair#" + std::to_string(a.InstanceId()) + "," + std::to_string(b.InstanceId()));
  }
  void OnTriple(engine::Object&, engine::Object&, engine::Object&) { calls->push_back(name + ".OnTriple"); }
  void OnQuad(engine::Object&, engine::Object&, engine::Object&, engine::Object&) {
    calls->push_back(name + ".OnQuad");
  }
};

struct Payload : engine::Object {};

// A broadcast is a pure lookup: it must not leave an empty entry behind, neither for no arguments
// nor for one. The second argument of HasEntry is the argument count.
TEST_F(EventManagerTest, BroadcastWithoutSubscribersDoesNothing) {
  EventManager::Broadcast(GameEvent::OnWin);
  Payload p;
  EventManager::Broadcast(GameEvent::OnSetSlotBaggage, p);
  EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnWin, 0));
  EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnSetSlotBaggage, 1));
}

TEST_F(EventManagerTest, HandlersRunInSubscriptionOrder) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"}, b{&calls, "B"};
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&b, &Listener::OnWin));
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnWin", "B.OnWin"}));
}

TEST_F(EventManagerTest, OneValueReachesTheHandlerWithThePayload) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"};
  Payload p;
  EventManager::AddHandler(GameEvent::OnSetSlotBaggage, EventManager::Bind(&a, &Listener::OnItem));
  EventManager::Broadcast(GameEvent::OnSetSlotBaggage, p);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnItem#" + std::to_string(p.InstanceId())}));
}

TEST_F(EventManagerTest, AritiesAreKeptApart) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"};
  Payload p1, p2, p3, p4;
  EventManager::AddHandler(GameEvent::OnJoker, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::AddHandler(GameEvent::OnStart, EventManager::Bind(&a, &Listener::OnItem));
  EventManager::AddHandler(GameEvent::OnPlaySound, EventManager::Bind(&a, &Listener::OnPair));
  EventManager::AddHandler(GameEvent::OnPlaySoundVolume, EventManager::Bind(&a, &Listener::OnTriple));
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(&a, &Listener::OnQuad));

  // Each event broadcast with every arity but the subscribed one reaches nothing.
  for (GameEvent e : {GameEvent::OnJoker, GameEvent::OnStart, GameEvent::OnPlaySound, GameEvent::OnPlaySoundVolume,
                      GameEvent::OnLose}) {
    const int subscribed = e == GameEvent::OnJoker ? 0 : e == GameEvent::OnStart ? 1 : e == GameEvent::OnPlaySound ? 2
                           : e == GameEvent::OnPlaySoundVolume ? 3 : 4;
    // Each event skips its own count, which leaves 4 mismatched broadcasts for each of 5 events,
    // 20 in all. OnStart, for example, is sent with 0, 2, 3 and 4 values but not with 1.
    if (subscribed != 0) EventManager::Broadcast(e);
    if (subscribed != 1) EventManager::Broadcast(e, p1);
    if (subscribed != 2) EventManager::Broadcast(e, p1, p2);
    if (subscribed != 3) EventManager::Broadcast(e, p1, p2, p3);
    if (subscribed != 4) EventManager::Broadcast(e, p1, p2, p3, p4);
  }
  EXPECT_TRUE(calls.empty());

  EventManager::Broadcast(GameEvent::OnJoker);
  EventManager::Broadcast(GameEvent::OnStart, p1);
  EventManager::Broadcast(GameEvent::OnPlaySound, p1, p2);
  EventManager::Broadcast(GameEvent::OnPlaySoundVolume, p1, p2, p3);
  EventManager::Broadcast(GameEvent::OnLose, p1, p2, p3, p4);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "A.OnWin", "A.OnItem#" + std::to_string(p1.InstanceId()),
                       "A.OnPair#" + std::to_string(p1.InstanceId()) + "," + std::to_string(p2.InstanceId()),
                       "A.OnTriple", "A.OnQuad"}));
}

TEST_F(EventManagerTest, RemoveFindsTheSubscriptionByReceiverAndOperation) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"}, b{&calls, "B"};
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&b, &Listener::OnWin));
  // A freshly built handler value, another operation of A, and B's operation on A: only the first matches A.
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnLose));
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin, 0), 2u);
  // This handler is a new value, not the one added earlier, yet it removes A's subscription; B's
  // stays because its receiver differs.
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.OnWin"}));
}

TEST_F(EventManagerTest, TwiceSubscribedRunsTwiceAndRemovingOnceLeavesOne) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"}, b{&calls, "B"};
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&b, &Listener::OnWin));
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnWin", "B.OnWin", "A.OnWin"}));
  calls.clear();
  // The last occurrence goes: A then B remain, in that order.
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EXPECT_TRUE(EventManager::HasEntry(GameEvent::OnWin, 0));
  EventManager::Broadcast(GameEvent::OnWin);
  // The log tells which occurrence went: dropping the first A from A, B, A would have given B, A
  // here.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnWin", "B.OnWin"}));
}

TEST_F(EventManagerTest, RemovingTheLastHandlerRemovesTheEntry) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"};
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(&a, &Listener::OnLose));
  EventManager::RemoveHandler(GameEvent::OnLose, EventManager::Bind(&a, &Listener::OnLose));
  // The entry must disappear with its last handler, which returns the event to the state of one
  // never subscribed.
  EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnLose, 0));
  EventManager::Broadcast(GameEvent::OnLose);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, RemovingFromAnEventWithoutEntryChangesNothing) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"};
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnWin));
  EventManager::RemoveHandler(GameEvent::OnLose, EventManager::Bind(&a, &Listener::OnWin));
  // OnItem takes one value, so the search goes to the one-argument table and leaves the
  // no-argument subscription of OnWin alone.
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(&a, &Listener::OnItem));  // other table
  EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnLose, 0));
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin, 0), 1u);
}

TEST_F(EventManagerTest, SubscriptionDuringBroadcastRunsFromTheNextOne) {
  std::vector<std::string> calls;
  Listener late{&calls, "Late"};
  int outer = 0;
  // Make takes a receiver, a name and a function, which lets a lambda subscribe. The int serves as
  // an address to identify the receiver; the test does not read its value. The empty template list
  // goes with a handler without arguments.
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Make<>(&outer, "Subscriber", std::function<void()>([&] {
                                                                    calls.push_back("Subscriber");
                                                                    EventManager::AddHandler(
                                                                        GameEvent::OnWin,
                                                                        EventManager::Bind(&late, &Listener::OnWin));
                                                                  })));
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"Subscriber"}));
  calls.clear();
  // Runs Subscriber and Late, but Subscriber adds Late once more on the way. That second
  // subscription also waits, so Late appears once in the log and not twice.
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"Subscriber", "Late.OnWin"}));
}

TEST_F(EventManagerTest, UnsubscribingDuringBroadcastStillRunsThisBroadcastsSnapshot) {
  std::vector<std::string> calls;
  Listener b{&calls, "B"};
  int owner = 0;
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Make<>(&owner, "Remover", std::function<void()>([&] {
                                                                    calls.push_back("Remover");
                                                                    EventManager::RemoveHandler(
                                                                        GameEvent::OnWin,
                                                                        EventManager::Bind(&b, &Listener::OnWin));
                                                                  })));
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(&b, &Listener::OnWin));
  // B is unsubscribed by Remover before its turn comes, yet still runs, because the broadcast
  // works on the handlers as they stood when it began.
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"Remover", "B.OnWin"}));
  calls.clear();
  // Remover tries to remove B again here; nothing matches any more, so the call has no effect.
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(calls, (std::vector<std::string>{"Remover"}));
}

TEST_F(EventManagerTest, AFailingHandlerReachesTheBroadcasterAndStopsTheRest) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"}, c{&calls, "C"};
  int thrower = 0;
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(&a, &Listener::OnLose));
  // Placed between A and C, so that one broadcast shows both sides: the handler before it has run,
  // the one after it has not.
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Make<>(&thrower, "Fails", std::function<void()>([] {
                                                                     throw std::runtime_error("handler failed");
                                                                   })));
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(&c, &Listener::OnLose));
  // The handler's exception leaves Broadcast as a std::runtime_error, so a broadcaster has to
  // expect failures from its listeners.
  EXPECT_THROW(EventManager::Broadcast(GameEvent::OnLose), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnLose"}));
  // The failure left the subscriptions as they were.
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnLose, 0), 3u);
}

// A component subscribing while enabled, as the game's listeners do.
class WinCounter : public engine::Component {
 public:
  int wins = 0;
  // Must mirror OnDisable: the same receiver and operation in both, or the removal finds no match
  // and the subscription stays behind.
  void OnEnable() override { EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(this, &WinCounter::OnWin)); }
  void OnDisable() override {
    EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(this, &WinCounter::OnWin));
  }
  void OnWin() { ++wins; }
};

TEST_F(EventManagerTest, ComponentsUnsubscribeWhenDisabledAndSceneUnloadEmptiesTheTable) {
  engine::Scene& scene = [&]() -> engine::Scene& {
    // The builder runs on every load, so the second LoadSceneNow(5) below makes a new Counter of
    // its own.
    eng->RegisterScene(5, "Bus", [](engine::Scene& s) { s.CreateObject("Counter").AddComponent<WinCounter>(); });
    eng->LoadSceneNow(5);
    return eng->ActiveScene();
  }();
  auto* counter = scene.FindObjectOfType<WinCounter>();
  ASSERT_NE(counter, nullptr);
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(counter->wins, 1);
  counter->Owner().SetActive(false);
  EventManager::Broadcast(GameEvent::OnWin);
  EXPECT_EQ(counter->wins, 1);
  counter->Owner().SetActive(true);
  // One, not two: the earlier subscription was removed on deactivation, so enabling again does not
  // pile up.
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin, 0), 1u);
  // Replaces the scene, so counter and scene must not be used after this. The count of 1 is the
  // new Counter's subscription; had the old one stayed, it would be 2.
  eng->LoadSceneNow(5);  // the old scene's components disable and unsubscribe
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin, 0), 1u);
}

TEST_F(EventManagerTest, BoundHandlerOfADeadReceiverIsSkipped) {
  int calls = 0;
  {
    // Derives from engine::Object and lives in an inner block, so that it is destroyed while its
    // subscription is still in place. The counter it writes to lies outside the block and can be
    // read afterwards.
    struct Dying : engine::Object {
      int* calls;
      void Hit() { ++*calls; }
    } dying;
    dying.calls = &calls;
    EventManager::AddHandler(GameEvent::OnJoker, EventManager::Bind(&dying, &Dying::Hit));
    EventManager::Broadcast(GameEvent::OnJoker);
  }
  EventManager::Broadcast(GameEvent::OnJoker);  // must not call into the destroyed object
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Brindle

/*
 * Drives a real engine with one watched scene and broadcasts game events at it. The checks are
 * that the first win or loss fixes both the outcome and the level time, that baggage events are
 * counted, and that loading another scene takes the watch's handlers away. The event manager is
 * shared by the whole process, so the fixture resets it on both sides of each test.
 */
#include "app/observers/LevelWatch.h"

#include <gtest/gtest.h>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "game/Manager/EventManager.h"

namespace brindle {
namespace {

class LevelWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    Brindle::EventManager::ResetForTests();
    eng = std::make_unique<engine::Engine>();
    eng->RegisterScene(5, "Watched", [](engine::Scene&) {});
    eng->LoadSceneNow(5);
    watch = &eng->ActiveScene().CreateObject("LevelWatch").AddComponent<LevelWatch>();
  }
  void TearDown() override {
    // Destroys the scene that holds the watch before the event manager is reset; watch dangles
    // from here until SetUp assigns it again.
    eng.reset();
    Brindle::EventManager::ResetForTests();
  }
  std::unique_ptr<engine::Engine> eng;
  LevelWatch* watch = nullptr;
};

TEST_F(LevelWatchTest, FirstDecisionSticksAndItsTimeIsFrozen) {
  using Brindle::EventManager;
  using Brindle::GameEvent;
  struct Case {
    GameEvent first;
    GameEvent later;
    LevelOutcome outcome;
  };
  bool fresh = true;
  for (const Case c : {Case{GameEvent::OnWin, GameEvent::OnLose, LevelOutcome::Won},
                       Case{GameEvent::OnLose, GameEvent::OnWin, LevelOutcome::Lost}}) {
    // A decided watch cannot serve the second case, and gtest runs SetUp once per test, so the
    // fixture is rebuilt by hand.
    if (!fresh) {
      TearDown();  // one engine at a time
      SetUp();
    }
    fresh = false;
    EXPECT_EQ(watch->Outcome(), LevelOutcome::Playing);
    eng->RunFrames(30);
    EventManager::Broadcast(c.first);
    EXPECT_EQ(watch->Outcome(), c.outcome);
    const double decided = watch->LevelSeconds();
    // 30 frames at 1/60 s each; the tolerance absorbs rounding.
    EXPECT_NEAR(decided, 0.5, 1e-6);
    eng->RunFrames(30);
    EventManager::Broadcast(c.later);
    EventManager::Broadcast(c.first);
    EXPECT_EQ(watch->Outcome(), c.outcome);
    EXPECT_DOUBLE_EQ(watch->LevelSeconds(), decided);
  }
}

TEST_F(LevelWatchTest, CountsServicesAndStopsListeningWithItsScene) {
  using Brindle::EventManager;
  using Brindle::GameEvent;
  EventManager::Broadcast(GameEvent::OnBaggageReceiving);
  EventManager::Broadcast(GameEvent::OnBaggageReceiving);
  EXPECT_EQ(watch->Served(), 2);
  EXPECT_EQ(LevelOutcomeName(watch->Outcome()), "playing");
  // Proves the watch was subscribed, so the zero after the reload means something.
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin), 1u);
  eng->LoadSceneNow(5);  // the watch dies with its scene
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnWin), 0u);
  EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnBaggageReceiving), 0u);
}

}  // namespace
}  // namespace brindle

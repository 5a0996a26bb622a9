/*
 * Turns bus events into a level result: both deciding handlers go through Decide, which stores the
 * outcome and its game time together, and LevelSeconds uses that pair to choose a running or a
 * frozen clock.
 */
#include "app/observers/LevelWatch.h"

#include "engine/core/Time.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"

namespace brindle {

std::string_view LevelOutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Won:
      return "won";
    case LevelOutcome::Lost:
      return "lost";
    case LevelOutcome::Playing:
      break;
  }
  return "playing";
}

void LevelWatch::Awake() {
  startGameTime_ = engine::Time::GameTime();
  // Read once here, so Level() keeps the starting number even if the record moves on; without a
  // record it stays 0.
  if (const Brindle::GameData* data = Brindle::Assets::Data()) level_ = data->levelCount;
}

void LevelWatch::OnEnable() {
  using Brindle::EventManager;
  using Brindle::GameEvent;
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(this, &LevelWatch::OnWin));
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(this, &LevelWatch::OnLose));
  EventManager::AddHandler(GameEvent::OnBaggageReceiving, EventManager::Bind(this, &LevelWatch::OnBaggageReceiving));
}

void LevelWatch::OnDisable() {
  using Brindle::EventManager;
  using Brindle::GameEvent;
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(this, &LevelWatch::OnWin));
  EventManager::RemoveHandler(GameEvent::OnLose, EventManager::Bind(this, &LevelWatch::OnLose));
  EventManager::RemoveHandler(GameEvent::OnBaggageReceiving,
                              EventManager::Bind(this, &LevelWatch::OnBaggageReceiving));
}

double LevelWatch::LevelSeconds() const {
  // With a start at 12.0 and a decision at 47.5 this gives 35.5 from then on.
  const double end = outcome_ == LevelOutcome::Playing ? engine::Time::GameTime() : endGameTime_;
  return end - startGameTime_;
}

void LevelWatch::Decide(LevelOutcome outcome) {
  // This also protects endGameTime_, which a repeated OnWin would otherwise push later.
  if (outcome_ != LevelOutcome::Playing) return;
  outcome_ = outcome;
  endGameTime_ = engine::Time::GameTime();
}

void LevelWatch::OnWin() { Decide(LevelOutcome::Won); }
void LevelWatch::OnLose() { Decide(LevelOutcome::Lost); }
// Not tied to the outcome, so servings broadcast after the decision still count.
void LevelWatch::OnBaggageReceiving() { ++served_; }

}  // namespace brindle

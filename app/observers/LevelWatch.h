#pragma once
// LevelWatch: a small observer component that the app adds to each game scene
// to learn how the level ends. It listens to the bus while enabled: OnWin
// decides "won", OnLose "lost" (the first decision sticks; later broadcasts,
// such as the repeated OnWin of every served customer, change nothing), and
// OnBaggageReceiving counts served customers. It reads the game and never
// changes it. It dies with its scene, so the app adds a fresh one per scene.
#include <string_view>

#include "engine/core/Component.h"

namespace brindle {

enum class LevelOutcome { Playing, Won, Lost };

/// "playing", "won", "lost".
std::string_view LevelOutcomeName(LevelOutcome outcome);

class LevelWatch : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  LevelOutcome Outcome() const { return outcome_; }
  /// The record's level number when the scene started.
  int Level() const { return level_; }
  /// Customers served since the scene started.
  int Served() const { return served_; }
  /// Game time since the scene started, frozen once the outcome is decided.
  double LevelSeconds() const;

 private:
  void Decide(LevelOutcome outcome);
  void OnWin();
  void OnLose();
  void OnBaggageReceiving();

  LevelOutcome outcome_ = LevelOutcome::Playing;
  int served_ = 0;
  int level_ = 0;
  double startGameTime_ = 0.0;
  double endGameTime_ = 0.0;
};

}  // namespace brindle

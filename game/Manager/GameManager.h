#pragma once
// GameManager: owns the game record at run time. When created (Awake) it loads
// the save file into `data` and derives the level's reward, winMoney =
// levelCount × 30; before its first frame it saves the record every 0.1 s of
// game time (first after 1 s) and runs the game at time scale 20 for the first
// 20 s of game time (the warm-up), then back to 1. Create it before any
// component that reads the record when it is created. A null `data` makes it
// do nothing. Reached as GameManager::Instance().
#include "game/Data/GameData.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class GameManager : public InstanceManager<GameManager> {
 public:
  /// The game record (the GameData asset); set by the scene builder.
  GameData* data = nullptr;

  static constexpr float kSaveFirstDelay = 1.0f;
  static constexpr float kSaveInterval = 0.1f;
  static constexpr float kWarmUpScale = 20.0f;
  static constexpr float kWarmUpSeconds = 20.0f;

  void Awake() override;
  void Start() override;

 private:
  void SaveData();
  void TimeScaleNormal();
};

}  // namespace Brindle

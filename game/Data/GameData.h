#pragma once
// GameData: the player's game record (coins, level number, reward, belt speed)
// and its links to the joker records and data tables. One asset, owned by the
// asset store for the process; GameManager loads and saves it through
// SaveManager, every component reads it as GameManager::Instance()->data.
// Fields are declared in the order the save file lists them.
// ResetData and FullSource are the designer's commands (--reset-data,
// --full-source and the debug menu).
#include "game/Data/AllJokerButtonData.h"
#include "game/Data/AllSo.h"
#include "game/Data/DataAsset.h"

namespace Brindle {

class GameData : public DataAsset {
 public:
  float totalMoney = 0.0f;
  int levelCount = 0;
  float winMoney = 0.0f;
  float conveyorSpeed = 1.0f;
  AllJokerButtonData AllJokerButtonSO;
  Brindle::AllSo AllSo;

  /// totalMoney 0, levelCount 1, winMoney 0, conveyorSpeed 1, then resets the
  /// four joker records (back, hint, shuffle, time).
  void ResetData();
  /// totalMoney = 10000.
  void FullSource();
};

}  // namespace Brindle

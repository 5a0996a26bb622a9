/*
 * Puts the money, level and belt speed back to their starting values or sets a fixed sum of money;
 * an unset joker link is skipped.
 */
#include "game/Data/GameData.h"

#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle {

void GameData::ResetData() {
  totalMoney = 0.0f;
  levelCount = 1;
  winMoney = 0.0f;
  conveyorSpeed = 1.0f;
  for (JokerDataSO* joker : {AllJokerButtonSO.BackJokerDataSO, AllJokerButtonSO.HintJokerDataSO,
                             AllJokerButtonSO.ShuffleJokerDataSO, AllJokerButtonSO.TimeJokerDataSO}) {
    if (joker) joker->ResetData();
  }
}

void GameData::FullSource() { totalMoney = 10000.0f; }

}  // namespace Brindle

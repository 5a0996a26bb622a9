/*
 * Ties loading the record, its repeated saving and the warm-up speed to the component's Awake and
 * Start.
 */
#include "game/Manager/GameManager.h"

#include "engine/core/Time.h"
#include "game/Manager/SaveManager.h"

namespace Brindle {

void GameManager::Awake() {
  if (!data) return;
  SaveManager::LoadData(data);
  // Comes after LoadData because levelCount may change there; level 3 gives 90. Multiplying as
  // long long avoids int overflow.
  data->winMoney = static_cast<float>(static_cast<long long>(data->levelCount) * 30);
}

void GameManager::Start() {
  InvokeRepeating("SaveData", kSaveFirstDelay, kSaveInterval, [this] { SaveData(); });
  engine::Time::SetTimeScale(kWarmUpScale);
  Invoke("TimeScaleNormal", kWarmUpSeconds, [this] { TimeScaleNormal(); });
}

void GameManager::SaveData() { SaveManager::SaveData(data); }

void GameManager::TimeScaleNormal() { engine::Time::SetTimeScale(1.0f); }

}  // namespace Brindle

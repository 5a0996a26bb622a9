/*
 * Polls the record for the counters and listens to events for the end panels, two paths that share
 * no state. The timer set up in Start drives the counters, while handlers added in OnEnable and
 * taken off in OnDisable open the panels.
 */
#include "game/Manager/UIManager.h"

#include <cmath>

#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"

namespace Brindle {

void UIManager::Start() {
  InvokeRepeating("UpdateText", kRefreshSeconds, kRefreshSeconds, [this] { UpdateText(); });
}

void UIManager::OnEnable() {
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(this, &UIManager::OnWin));
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Bind(this, &UIManager::OnLose));
}

void UIManager::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(this, &UIManager::OnWin));
  EventManager::RemoveHandler(GameEvent::OnLose, EventManager::Bind(this, &UIManager::OnLose));
}

std::string UIManager::WholeNumber(double value) {
  // NaN compares false with both limits below, so it would slip through the clamp to llround,
  // which has no defined result for it.
  if (std::isnan(value)) return "0";
  // Beyond the range of a long long the text would be meaningless anyway.
  constexpr double kLimit = 9.0e18;
  // The limit lies just under the long long maximum of about 9.22e18, so llround cannot overflow;
  // infinities are clamped here too.
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  // Rounding to an integer first also drops a negative zero: -0.4 gives "0", not "-0".
  const long long whole = std::llround(value);
  return std::to_string(whole);
}

void UIManager::UpdateText() {
  if (!data) return;
  if (engine::ui::Text* money = totalMoney.Get()) money->text = WholeNumber(data->totalMoney);
  if (engine::ui::Text* level = levelCount.Get()) level->SetKey("hud.level", {WholeNumber(data->levelCount)});
}

void UIManager::OnWin() {
  if (engine::GameObject* panel = winPanel.Get()) panel->SetActive(true);
}

void UIManager::OnLose() {
  if (engine::GameObject* panel = losePanel.Get()) panel->SetActive(true);
}

}  // namespace Brindle

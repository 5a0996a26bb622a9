/*
 * Shows the reward of the won level and moves the saved record on to the next one. The label is
 * written at start and on each win event, and a press goes through the static advance, which
 * another button can call with itself as the argument.
 */
#include "game/Buttons/NextButton.h"

#include "engine/core/StdCompat.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/LevelDataSO.h"
#include "game/UI/UICoinEffect.h"

namespace Brindle {

GameData* NextButton::data() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->data : nullptr;
}

void NextButton::Start() {
  if (engine::ui::Button* button = Button()) button->AddListener([this] { OnNextButtonClicked(); });
  // A panel opened by the first OnWin enables this too late for that broadcast.
  OnWin();
}

void NextButton::OnEnable() {
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(this, &NextButton::OnWin));
}

void NextButton::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(this, &NextButton::OnWin));
}

std::string NextButton::FloatText(float value) {
  char buffer[64];
  // The conversion writes no terminator, so the string is built from the range up to the returned
  // end pointer.
  const auto result = engine::ToChars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

void NextButton::OnWin() {
  GameData* record = data();
  if (engine::ui::Text* label = coinText.Get(); label && record) label->text = FloatText(record->winMoney);
}

void NextButton::OnNextButtonClicked() { LevelAdvance(*this, false); }

int NextButton::NextLevel(int levelCount, int levels) {
  // With ten levels, 7 leads to 8, while 9 gives 10, which is not below ten, so a level from 6 to
  // 9 is drawn. With four levels, 3 gives 4. An empty or absent table gives 1.
  const int next = levelCount + 1;
  if (next < levels) return next;
  if (levels > kReplayFirstLevel) return engine::Random::Range(kReplayFirstLevel, levels);
  return levels > 0 ? levels : 1;
}

void NextButton::LevelAdvance(ButtonBase& button, bool tripled) {
  GameData* record = data();
  if (!record) return;
  if (UICoinEffect* effect = UICoinEffect::Instance()) {
    if (tripled) {
      effect->CountCoins1();
    } else {
      effect->CountCoins();
    }
  }
  const LevelDataSO* table = record->AllSo.LevelDataSO;
  const int levels = table ? static_cast<int>(table->Levels.size()) : 0;
  record->levelCount = NextLevel(record->levelCount, levels);
  // Durable: the new level must survive a crash or power loss right after the press.
  SaveManager::SaveData(record, true);

  // NextButton1 reads this flag as its sign that the advance has already run.
  if (engine::ui::Button* b = button.Button()) b->interactable = false;
  if (engine::Transform* parent = button.GetTransform().Parent()) {
    if (auto* animator = parent->Owner().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  }
  engine::tween::Scale(button.GetTransform(), 0.0f, kShrinkSeconds);
}

}  // namespace Brindle

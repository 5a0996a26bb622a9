#include "game/Buttons/NextButton1.h"

#include "engine/sdk/RewardedAds.h"
#include "game/Buttons/NextButton.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"

namespace Brindle {

void NextButton1::Start() {
  if (engine::ui::Button* button = Button()) button->AddListener([this] { OnNextButtonClicked(); });
  OnWin();
}

void NextButton1::OnEnable() {
  EventManager::AddHandler(GameEvent::OnWin, EventManager::Bind(this, &NextButton1::OnWin));
}

void NextButton1::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnWin, EventManager::Bind(this, &NextButton1::OnWin));
}

// The label promises what the advert pays: three times the reward.
void NextButton1::OnWin() {
  GameManager* gm = GameManager::Instance();
  if (engine::ui::Text* label = coinText.Get(); label && gm && gm->data) {
    label->text = NextButton::FloatText(gm->data->winMoney * kRewardMultiplier);
  }
}

void NextButton1::OnNextButtonClicked() {
  engine::sdk::RewardedAds::Get().Load();
  StartRoutine(PlayAdvert());
}

// The button serves one level advance. An advert pauses game time, so a wait
// begun by a second tap can end after the first advert has already paid: that
// wait then shows nothing, and a callback arriving after the advance is ignored.
bool NextButton1::Spent() const {
  const engine::ui::Button* button = Button();
  return button && !button->interactable;
}

engine::Routine NextButton1::PlayAdvert() {
  co_await engine::WaitForSeconds(kAdvertDelay);
  if (Spent()) co_return;
  engine::Ref<NextButton1> self(this);
  engine::sdk::RewardedAds::Get().Play([self] {
    NextButton1* button = self.Get();
    if (button && !button->Spent()) NextButton::LevelAdvance(*button, true);
  });
}

}  // namespace Brindle

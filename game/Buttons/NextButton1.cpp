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

engine::Routine NextButton1::PlayAdvert() {
  co_await engine::WaitForSeconds(kAdvertDelay);
  engine::Ref<NextButton1> self(this);
  engine::sdk::RewardedAds::Get().Play([self] {
    if (NextButton1* button = self.Get()) NextButton::LevelAdvance(*button, true);
  });
}

}  // namespace Brindle

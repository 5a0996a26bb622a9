/*
 * Sells a fixed batch of jokers for coins held in the shared game record. The price is read from
 * the joker's own record, the coins are checked every frame to switch the button on or off, and a
 * press moves count, coins and price step together before it announces the change.
 */
#include "game/Buttons/JokerBuyButton.h"

#include <string>

#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/RaySelectionManager.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle {
namespace {

constexpr int kJokersPerPurchase = 3;

GameData* Record() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->data : nullptr;
}

}  // namespace

void JokerBuyButton::Start() {
  if (engine::ui::Button* button = Button()) button->AddListener([this] { JokerBuy(); });
}

// However the panel was opened, it shows the price the record holds now.
void JokerBuyButton::OnEnable() { InteractableCheckAndTextUpdate(); }

void JokerBuyButton::Update() { RefreshInteractable(); }

void JokerBuyButton::RefreshInteractable() {
  if (!JokerDataSO || JokerDataSO->PriceList.empty()) return;
  GameData* data = Record();
  if (engine::ui::Button* button = Button()) {
    // The comparison includes equality, so 100 coins cover a price of 100. Without a game record
    // the button is switched off.
    button->interactable = data && data->totalMoney >= static_cast<float>(JokerDataSO->CurrentPrice());
  }
}

void JokerBuyButton::OnDisable() {
  if (RaySelectionManager* selection = RaySelectionManager::Instance()) selection->canSelect = true;
}

void JokerBuyButton::InteractableCheckAndTextUpdate() {
  if (!JokerDataSO || JokerDataSO->PriceList.empty()) return;
  if (engine::ui::Text* label = moneyText.Get()) label->text = std::to_string(JokerDataSO->CurrentPrice());
  RefreshInteractable();
}

void JokerBuyButton::JokerBuy() {
  GameData* data = Record();
  if (!JokerDataSO || JokerDataSO->PriceList.empty() || !data) return;
  JokerDataSO->SetJokerCount(JokerDataSO->JokerCount() + kJokersPerPurchase);
  // Charged before the price level goes up, because CurrentPrice follows that level and would
  // otherwise give the next step's price.
  data->totalMoney -= static_cast<float>(JokerDataSO->CurrentPrice());
  // Ignored at the last step, so the last price applies to every later purchase.
  JokerDataSO->SetPriceLevel(JokerDataSO->PriceLevel() + 1);
  EventManager::Broadcast(GameEvent::OnJoker);
  InteractableCheckAndTextUpdate();
}

}  // namespace Brindle

#include "game/Buttons/Base/JokerButtonBase.h"

#include <string>

#include "game/Buttons/JokerBuyButton.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/RaySelectionManager.h"

namespace Brindle {

JokerButtonBase::~JokerButtonBase() = default;

void JokerButtonBase::OnEnable() {
  EventManager::AddHandler(GameEvent::OnJoker, EventManager::Bind(this, &JokerButtonBase::OnJoker));
}

void JokerButtonBase::OnDisable() {
  EventManager::RemoveHandler(GameEvent::OnJoker, EventManager::Bind(this, &JokerButtonBase::OnJoker));
}

// The badge shows the record from the first frame on, not whatever the layout
// was authored with.
void JokerButtonBase::Start() { OnJoker(); }

void JokerButtonBase::AddClickHandler(std::function<void()> handler) {
  if (engine::ui::Button* button = Button()) button->AddListener(std::move(handler));
}

void JokerButtonBase::OnJoker() {
  if (!JokerDataSO) return;
  const int n = JokerDataSO->JokerCount();
  if (engine::ui::Text* label = Corner_Count.Get()) {
    label->text = std::to_string(n);
    label->Owner().SetActive(n > 0);
  }
  if (engine::GameObject* add = Corner_Count_Add.Get()) add->SetActive(n == 0);
}

void JokerButtonBase::OpenBuyPanel() {
  engine::GameObject* panel = buyJokerPanel.Get();
  if (!panel) return;
  // The panel is hidden at this point, so the search includes inactive objects.
  if (auto* buy = panel->GetComponentInChildren<JokerBuyButton>(true)) buy->InteractableCheckAndTextUpdate();
  panel->SetActive(true);
  if (RaySelectionManager* selection = RaySelectionManager::Instance()) selection->canSelect = false;
}

void JokerButtonBase::Spend() {
  JokerDataSO->SetJokerCount(JokerDataSO->JokerCount() - 1);
  EventManager::Broadcast(GameEvent::OnJoker);
}

}  // namespace Brindle

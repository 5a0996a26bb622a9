#include "game/Slot/Slot.h"

#include "game/Baggage/Baggage.h"
#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"

namespace Brindle {

void Slot::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager || !manager->data) return;
  // Compared as floats on purpose: the designer may author fractional levels.
  if (lockOpenLevel > static_cast<float>(manager->data->levelCount)) return;
  isLock = false;
  if (engine::GameObject* area = lockArea.Get()) area->SetActive(false);
}

void Slot::SetBaggage(Brindle::Baggage& baggage) {
  Baggage = baggage;
  baggageType = baggage.baggageType;
}

void Slot::ClearSlot() {
  if (Brindle::Baggage* item = Baggage.Get()) item->CurrentSlot.Reset();
  // Also frees a slot whose item died without leaving it, so the row never
  // keeps a slot taken by nothing.
  Baggage.Reset();
  baggageType = BaggageType::None;
}

}  // namespace Brindle

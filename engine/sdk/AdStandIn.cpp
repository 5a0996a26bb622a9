#include "engine/sdk/AdStandIn.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/sdk/OfflineProvider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine::sdk {

void AdStandIn::Close() {
  if (remaining > 0.0f) return;
  if (auto p = provider.lock()) p->CloseAd(serial);
}

void AdStandIn::Update() {
  // Real time: the stand-in stops game time while it shows.
  if (remaining > 0.0f) remaining = std::max(0.0f, remaining - Time::UnscaledDeltaTime());
  Refresh();
}

void AdStandIn::Refresh() {
  if (countdown) {
    countdown->text = remaining > 0.0f
                          ? "Advert: " + std::to_string(static_cast<int>(std::ceil(remaining))) + " s"
                          : std::string("Reward earned");
  }
  if (closeButton) closeButton->interactable = remaining <= 0.0f;
}

void AdStandIn::OnDestroy() {
  if (auto p = provider.lock()) p->AdGone(serial);
}

}  // namespace engine::sdk

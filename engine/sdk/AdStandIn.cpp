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
    const int seconds = static_cast<int>(std::ceil(remaining));
    // Only when the shown second changes: this runs every frame.
    if (remaining <= 0.0f) {
      if (countdown->Key() != "ad.rewardEarned") countdown->SetKey("ad.rewardEarned");
    } else if (countdown->Key() != "ad.countdown" || countdown->Args().empty() ||
               countdown->Args()[0] != std::to_string(seconds)) {
      countdown->SetKey("ad.countdown", {std::to_string(seconds)});
    }
  }
  if (closeButton) closeButton->interactable = remaining <= 0.0f;
}

void AdStandIn::OnDestroy() {
  if (auto p = provider.lock()) p->AdGone(serial);
}

}  // namespace engine::sdk

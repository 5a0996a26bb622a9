#include "engine/sdk/RewardedAds.h"

#include "engine/sdk/Platform.h"

namespace engine::sdk {

RewardedAds& RewardedAds::Get() {
  static RewardedAds ads;
  return ads;
}

void RewardedAds::Load() {
  ++loads_;
  if (Provider* provider = Platform::Get().Ready()) provider->LoadRewardedAd();
}

void RewardedAds::Play(std::function<void()> onClosed) {
  Platform& platform = Platform::Get();
  Provider* provider = platform.Ready();
  if (!provider) return;
  latest_ = std::move(onClosed);
  if (showing_) return;  // the advert already up will run the latest callback
  const uint64_t generation = platform.Generation();
  showing_ = provider->ShowRewardedAd([generation] {
    Platform::PostToMain(generation, [] { Get().OnClosed(); });
  });
  if (!showing_) latest_ = nullptr;
}

void RewardedAds::OnClosed() {
  showing_ = false;
  // Taken out first: the callback may well play another advert.
  std::function<void()> callback = std::exchange(latest_, nullptr);
  if (callback) callback();
}

void RewardedAds::Reset() {
  latest_ = nullptr;
  showing_ = false;
  loads_ = 0;
}

}  // namespace engine::sdk

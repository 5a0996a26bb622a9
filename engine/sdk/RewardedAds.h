#pragma once
// RewardedAds: the platform's rewarded video adverts (single shared object,
// process lifetime; reset with sdk::ResetForTests).
//
// Load returns at once. Play takes one callback and returns at once; the
// service keeps only the latest callback handed to it and runs it once, on the
// main thread, when the player closes the advert. Playing while an advert is
// already up only replaces the callback. With no advert available, or before
// a successful sdk::Initialise, the callback is dropped and never runs; Play
// can simply be called again later.
#include <functional>

namespace engine::sdk {

class RewardedAds {
 public:
  static RewardedAds& Get();

  void Load();
  void Play(std::function<void()> onClosed);
  /// True from a Play that showed an advert until its close was delivered.
  bool IsShowing() const { return showing_; }
  /// Calls of Load() so far: a front end shows an advert on its way from a new load until it shows.
  int LoadRequests() const { return loads_; }

  // Engine bookkeeping.
  void Reset();

 private:
  RewardedAds() = default;
  void OnClosed();

  std::function<void()> latest_;
  bool showing_ = false;
  int loads_ = 0;
};

}  // namespace engine::sdk

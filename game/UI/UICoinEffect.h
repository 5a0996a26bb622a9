#pragma once
// UICoinEffect: the reward animation that ends a won level and the only place
// the win reward is credited. Its children are the coin images (authored at
// scale 0). CountCoins (the reward) and CountCoins1 (three times it) pop the
// coins up, fly them to `CoinImage` and park them under `coinBg`; 0.5 s of real
// time later the money counts up over 1 s of game time and the money icon
// pulses; 2 s of real time after the count, scene 0 loads. A count adds to what
// the record holds meanwhile (advert coins, a second count), never over it. A
// start that finds fewer coins than `coinsAmount` (a second start) flies those
// there are, still credits its reward once and still loads the next level.
// Reached as UICoinEffect::Instance().
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class GameData;

class UICoinEffect : public InstanceManager<UICoinEffect> {
 public:
  static constexpr int kDefaultCoins = 10;
  static constexpr float kCountStartRealSeconds = 0.5f;
  static constexpr float kCountSeconds = 1.0f;
  static constexpr float kLoadDelayRealSeconds = 2.0f;
  static constexpr int kNextLevelScene = 0;

  /// The coins fly to this transform's world position.
  engine::Ref<engine::Transform> CoinImage;
  /// Each flown coin is moved under this parent.
  engine::Ref<engine::Transform> coinBg;
  /// The coins' layout, recorded before the first frame.
  std::vector<engine::Vec2> initialPos;
  std::vector<engine::Quat> initialRotation;
  /// Coins that fly; 0 stands for kDefaultCoins.
  int coinsAmount = 0;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("CoinImage", CoinImage);
    v("coinBg", coinBg);
    v("coinsAmount", coinsAmount, 0, 1000);
  }

  void Start() override;
  /// Credits the win money.
  void CountCoins();
  /// Credits three times the win money.
  void CountCoins1();

 private:
  /// Pops up and flies the coins; returns the delay at which the counting begins its pulse.
  float FlyCoins();
  engine::Routine CountDollars(float delay);
  engine::Routine CountDollars1(float delay);
  engine::Routine Count(float delay, float multiplier);
  static GameData* data();
};

}  // namespace Brindle

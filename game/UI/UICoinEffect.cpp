/*
 * Flies the coins and credits the win money as two strands that run side by side. FlyCoins queues
 * its tweens in one go, staggered by a growing delay, and returns the total stagger, which Count
 * uses only to time the icon's pulse. Count is a routine: it waits on the real clock, then a tween
 * raises the shared money record step by step, and that tween's completion starts the timer for
 * the scene load. Each count has its own CountState, so counts that overlap both add to the
 * record.
 */
#include "game/UI/UICoinEffect.h"

#include <memory>

#include "engine/top/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/Data/GameData.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/UIManager.h"

namespace Brindle {
namespace tw = engine::tween;
namespace {

constexpr float kPopSeconds = 0.3f;
constexpr float kFlightDelay = 0.5f;
constexpr float kFlightSeconds = 0.8f;
constexpr float kTurnSeconds = 0.5f;
// Later than the landing: a coin's flight ends 0.5 + 0.8 = 1.3 s after its turn begins, so it
// rests 0.2 s before shrinking.
constexpr float kShrinkDelay = 1.5f;
constexpr float kShrinkSeconds = 0.3f;
constexpr float kCoinStep = 0.1f;
constexpr float kIconPulseDelay = 0.8f;
constexpr float kIconPulseScale = 1.4f;
constexpr float kIconPulseSeconds = 0.1f;
constexpr float kAdvertMultiplier = 3.0f;

// What one count has written, so it can tell its own writes from coins added meanwhile.
struct CountState {
  float lastWritten = 0.0f;
  float others = 0.0f;
};

}  // namespace

// Null without a GameManager, so callers check. The count's setter asks again at each step and
// holds no pointer between frames.
GameData* UICoinEffect::data() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->data : nullptr;
}

void UICoinEffect::Start() {
  // FlyCoins loops on coinsAmount, so the default has to be in place before a count starts. A
  // negative amount records nothing and flies nothing.
  if (coinsAmount == 0) coinsAmount = kDefaultCoins;
  const size_t n = coinsAmount > 0 ? static_cast<size_t>(coinsAmount) : 0;
  initialPos.assign(n, engine::Vec2(0.0f));
  initialRotation.assign(n, engine::QuatIdentity());
  const engine::Transform& self = GetTransform();
  for (size_t i = 0; i < n && i < self.ChildCount(); ++i) {
    const engine::Transform* coin = self.GetChild(i);
    if (const auto* rect = coin->Owner().GetComponent<engine::ui::RectTransform>()) {
      initialPos[i] = rect->AnchoredPosition();
    }
    initialRotation[i] = coin->Rotation();
  }
}

// The argument is evaluated first, so the coin tweens are queued before the routine begins its
// wait.
void UICoinEffect::CountCoins() { StartRoutine(CountDollars(FlyCoins())); }

void UICoinEffect::CountCoins1() { StartRoutine(CountDollars1(FlyCoins())); }

float UICoinEffect::FlyCoins() {
  float delay = 0.0f;
  engine::Transform& self = GetTransform();
  for (int k = 0; k < coinsAmount; ++k) {
    // Index 0 on each pass: the reparenting below takes this coin out of the children, so the next
    // one becomes first.
    engine::Transform* coin = self.GetChild(0);
    if (coin) {
      tw::Scale(*coin, 1.0f, kPopSeconds).SetDelay(delay).SetEase(tw::Ease::OutBack);
      // The target is read now, when the flight is queued, so a later move of CoinImage is not
      // followed. Without one the coin stays in place.
      const engine::Vec3 target = CoinImage ? CoinImage->Position() : coin->Position();
      tw::Move(*coin, target, kFlightSeconds).SetDelay(delay + kFlightDelay).SetEase(tw::Ease::InBack);
      tw::Rotate(*coin, engine::Vec3(0.0f), kTurnSeconds, tw::RotateMode::Fast)
          .SetDelay(delay + kFlightDelay)
          .SetEase(tw::Ease::Flash);
      tw::Scale(*coin, 0.0f, kShrinkSeconds).SetDelay(delay + kShrinkDelay).SetEase(tw::Ease::OutBack);
      // Without a coinBg parent the coin would stay first in line and fly again.
      coin->SetParent(coinBg ? coinBg.Get() : self.Parent(), true);
    }
    // The timing stays that of the authored number of coins, flown or not.
    delay += kCoinStep;
  }
  return delay;
}

engine::Routine UICoinEffect::CountDollars(float delay) { return Count(delay, 1.0f); }

engine::Routine UICoinEffect::CountDollars1(float delay) { return Count(delay, kAdvertMultiplier); }

engine::Routine UICoinEffect::Count(float delay, float multiplier) {
  co_await engine::WaitForSecondsRealtime(kCountStartRealSeconds);

  UIManager* ui = UIManager::Instance();
  if (engine::GameObject* icon = ui ? ui->MoneyIcon.Get() : nullptr) {
    engine::Transform& t = icon->GetTransform();
    tw::Scale(t, kIconPulseScale, kIconPulseSeconds)
        .SetDelay(delay + kIconPulseDelay)
        .SetEase(tw::Ease::Flash)
        .OnComplete([&t] { tw::Scale(t, 1.0f, kIconPulseSeconds); });
  }

  GameData* record = data();
  if (!record) co_return;
  // Read after the wait, so coins that arrived during it are part of the starting value.
  const float from = record->totalMoney;
  // The multiplier applies to the reward alone: 100 held and 50 won at three times gives 250.
  const float to = from + record->winMoney * multiplier;
  // Shared with the setter because the routine ends once the tween is queued, while the steps go
  // on needing it.
  auto state = std::make_shared<CountState>(CountState{from, 0.0f});
  tw::To([from] { return from; },
         [state](float v) {
           GameData* d = data();
           if (!d) return;
           // Coins that arrived since the last step (another count, an advert
           // reward, a purchase) are kept on top of this count's value; with
           // none, the record gets the value itself, so the end is exact.
           state->others += d->totalMoney - state->lastWritten;
           // Example: counting 100 to 150, the last write was 120 and an advert adds 30. At v =
           // 130, others becomes 150 - 120 = 30 and the record 160; the count ends at 180.
           d->totalMoney = v + state->others;
           state->lastWritten = d->totalMoney;
         },
         to, kCountSeconds, this)
      .OnUpdate([] {
        if (UIManager* counters = UIManager::Instance()) counters->UpdateText();
      })
      .OnComplete([this] {
        tw::DelayedCall(
            kLoadDelayRealSeconds, [] { engine::Engine::Get().LoadScene(kNextLevelScene); }, engine::Clock::Real,
            this);
      });
}

}  // namespace Brindle

/*
 * Compares this frame's readings of the game with those kept from the last call and turns the
 * differences into sound cues and a status record. Observe drops its baseline when the scene or
 * watch changes, then reads the counts, raises cues, fills the status and stores the readings. The
 * storing must stay last, because the cues and coinsGained need the old values. All timers are
 * differences of one clock that sums the real seconds passed in and runs on across levels.
 */
#include "app/observers/PlayFeedback.h"

#include <algorithm>
#include <cmath>

#include "app/observers/LevelWatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/RewardedAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/General/GameView.h"
#include "game/Manager/GameManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"

namespace brindle {
namespace {

int Count(const Brindle::JokerDataSO* joker) { return joker ? joker->JokerCount() : 0; }

int CustomersOfLevel(const Brindle::GameData& data, int level) {
  const Brindle::LevelDataSO* table = data.AllSo.LevelDataSO;
  const Brindle::Level* record = table ? table->LevelFor(level) : nullptr;
  if (!record) return 0;
  int total = 0;
  // A negative group size counts as 0, so groups of 3, -1 and 4 give 7.
  for (const Brindle::LevelStickmanProperty& group : record->LevelStickmanProperty) total += std::max(0, group.StickManCount);
  return total;
}

}  // namespace

void PlayFeedback::Observe(const engine::Scene& scene, const LevelWatch* watch, const Brindle::GameView& view,
                           double realSeconds) {
  cues_.clear();
  // A negative, infinite or NaN step adds nothing, so the clock never runs backwards or turns NaN.
  clock_ += std::isfinite(realSeconds) && realSeconds > 0.0 ? realSeconds : 0.0;

  // A new level (a new scene, or the scene loaded again: a new LevelWatch) starts from its own counts.
  const unsigned long long serial = watch ? watch->InstanceId() : 0;
  if (&scene != scene_ || serial != sceneSerial_) {
    scene_ = &scene;
    sceneSerial_ = serial;
    // The old counts stay in place but are not compared until this call has overwritten them. The
    // coin gap and the advert wait are not reset here.
    primed_ = false;
    frozenSince_ = -1.0;
    freezeFromJoker_ = false;
  }

  const Brindle::GameManager* manager = Brindle::GameManager::Instance();
  const Brindle::GameData* data = manager ? manager->data : nullptr;
  const int jokers = data ? Count(data->AllJokerButtonSO.BackJokerDataSO) + Count(data->AllJokerButtonSO.HintJokerDataSO) +
                                Count(data->AllJokerButtonSO.ShuffleJokerDataSO) +
                                Count(data->AllJokerButtonSO.TimeJokerDataSO)
                          : 0;
  const int timeJokers = data ? Count(data->AllJokerButtonSO.TimeJokerDataSO) : 0;
  const float money = data ? data->totalMoney : 0.0f;
  const int served = watch ? watch->Served() : 0;
  const int outcome = !watch ? 0 : watch->Outcome() == LevelOutcome::Won ? 1 : watch->Outcome() == LevelOutcome::Lost ? 2 : 0;

  engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
  engine::ui::Button* pressed = events ? events->PressedButton() : nullptr;
  const bool isPressed = pressed && pressed->IsPressed();

  const Brindle::ConveyorBelt* belt = view.belt;
  // Zero speed alone is not enough: a belt with no segments in the view does not count as stopped,
  // so it cannot begin a freeze.
  const bool stopped = belt && !view.segments.empty() && belt->BeltSpeed() == 0.0f;
  status_.hasBelt = false;
  if (belt) {
    // The bounds start inverted, so the first segment sets both corners. Segments at x = -2, 3 and
    // 4 give a centre of 1, the middle of the extent and not the mean of the positions.
    engine::Vec3 lo(1e30f), hi(-1e30f);
    for (const Brindle::GameView::Segment& segment : view.segments) {
      if (!segment.object) continue;
      const engine::Vec3 p = segment.object->GetTransform().Position();
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      status_.hasBelt = true;
    }
    if (status_.hasBelt) status_.beltCentre = 0.5f * (lo + hi);
  }

  if (primed_) {
    if (isPressed && !wasPressed_) cues_.push_back("button");
    // From 5 jokers and 100 coins, 6 jokers and 60 coins is a purchase, 4 jokers is a use, and 6
    // jokers with 100 coins gives no cue.
    if (jokers > jokers_ && money < money_) cues_.push_back("purchase");
    else if (jokers < jokers_) cues_.push_back("joker");
    // A rise inside the gap is dropped, not queued: after a cue at 2.00, a rise at 2.05 is silent
    // and one at 2.08 plays.
    if (money > money_ && clock_ - lastCoin_ >= kCoinGap) {
      cues_.push_back("coin");
      lastCoin_ = clock_;
    }
    if (served > served_) cues_.push_back("serve");
    if (outcome != outcome_ && outcome == 1) cues_.push_back("win");
    if (outcome != outcome_ && outcome == 2) cues_.push_back("lose");
    // The freeze: the belt stops in the frame a freeze joker is spent. A
    // second freeze while stopped does not move the resume (the first one's
    // resume starts the belt), so the countdown keeps the first press's time.
    if (stopped && frozenSince_ < 0.0) {
      frozenSince_ = clock_;
      // Judged only in the frame the belt stops. A stop with no time joker spent leaves this
      // false, and the status then does not report a freeze.
      freezeFromJoker_ = timeJokers < timeJokers_;
    }
  } else if (stopped) {
    // On a scene's first frame there is no earlier joker count to compare, so a belt already
    // standing is not credited to a joker.
    frozenSince_ = clock_;
    freezeFromJoker_ = false;
  }
  if (!stopped) {
    frozenSince_ = -1.0;
    freezeFromJoker_ = false;
  }

  status_.coinsGained = primed_ && money > money_ ? money - money_ : 0.0f;
  status_.served = served;
  // The watch's level was read when the scene started, so the total still belongs to this level if
  // the record's levelCount changes.
  status_.customers = data ? CustomersOfLevel(*data, watch ? watch->Level() : data->levelCount) : 0;
  status_.frozen = stopped && freezeFromJoker_;
  status_.freezeLength = kFreezeSeconds;
  // Frozen at 10.0, a clock of 11.2 leaves 1.8 seconds; the clamp holds it at 0 if the belt stands
  // longer than the freeze length.
  status_.freezeLeft =
      status_.frozen ? std::clamp(kFreezeSeconds - static_cast<float>(clock_ - frozenSince_), 0.0f, kFreezeSeconds) : 0.0f;
  status_.outcome = outcome;
  status_.hasPressed = isPressed;
  status_.pressed = isPressed ? engine::ui::ScreenRectOf(pressed->Owner()) : engine::ui::UiRect{};

  // An advert is on its way from the moment it is asked for (loaded) until it
  // shows; one that never comes (none available) stops the spinner after a while.
  const engine::sdk::RewardedAds& ads = engine::sdk::RewardedAds::Get();
  if (ads.LoadRequests() > advertLoads_) advertAskedAt_ = clock_;
  advertLoads_ = ads.LoadRequests();
  // -1 means no advert is awaited. This runs after the request check, so an advert requested and
  // already showing in the same frame is never reported as busy.
  if (ads.IsShowing() || (advertAskedAt_ >= 0.0 && clock_ - advertAskedAt_ > kAdvertWaitSeconds)) advertAskedAt_ = -1.0;
  status_.advertBusy = advertAskedAt_ >= 0.0;
  status_.advertShowing = ads.IsShowing();

  primed_ = true;
  wasPressed_ = isPressed;
  jokers_ = jokers;
  timeJokers_ = timeJokers;
  money_ = money;
  served_ = served;
  outcome_ = outcome;
}

}  // namespace brindle

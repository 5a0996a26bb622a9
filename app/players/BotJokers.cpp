#include "app/players/BotJokers.h"

#include "app/players/BotView.h"
#include "app/program/PointerChannel.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/Baggage/Baggage.h"
#include "game/Buttons/JokerBuyButton.h"
#include "game/Buttons/JokerButtons/BaggageBackBand.h"
#include "game/Buttons/JokerButtons/BaggageHint.h"
#include "game/Buttons/JokerButtons/Shuffle.h"
#include "game/Buttons/JokerButtons/TimeJoker.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace brindle {
namespace {

constexpr int kThree = 3;

size_t Index(Brindle::BaggageType kind) { return static_cast<size_t>(kind); }

void Count(int (&table)[Brindle::kBaggageKindCount + 1], const Brindle::Baggage* item) {
  if (item && Brindle::IsItemKind(item->baggageType)) ++table[Index(item->baggageType)];
}

Brindle::JokerBuyButton* BuyButtonOf(const Brindle::JokerButtonBase& joker) {
  const engine::GameObject* panel = joker.buyJokerPanel.Get();
  return panel ? panel->GetComponentInChildren<Brindle::JokerBuyButton>(true) : nullptr;
}

// The panel's close control: the button named so, else any other button of the panel.
engine::ui::Button* CloseButtonOf(const engine::GameObject& panel, const engine::ui::Button* buy) {
  if (const engine::Transform* t = panel.GetTransform().FindDeep("CloseButton")) {
    if (auto* close = t->Owner().GetComponent<engine::ui::Button>()) return close;
  }
  std::vector<engine::ui::Button*> buttons;
  panel.GetComponentsInChildren<engine::ui::Button>(buttons);
  for (engine::ui::Button* b : buttons) {
    if (b != buy) return b;
  }
  return nullptr;
}

}  // namespace

BotJokers::BotJokers(BotJokerSettings settings) : settings_(settings) {}

BotJokers::Look BotJokers::LookNow() {
  Look l;
  if (Brindle::SlotManager* slots = Brindle::SlotManager::Instance()) {
    for (const auto& item : slots->allBaggage) {
      if (!item) continue;
      ++l.slotItems;
      Count(l.inSlots, item.Get());
    }
  }
  l.freeSlots = botview::FreeSlots();
  botview::ForEachWaitingCustomer([&l](Brindle::BaggageType kind, bool front) {
    ++l.customers;
    ++l.waiting[Index(kind)];
    if (front) ++l.front[Index(kind)];
  });
  if (Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance()) {
    for (const auto& segment : belt->allConveyor) {
      if (!segment) continue;
      const engine::Transform& t = segment->GetTransform();
      if (t.ChildCount() == 0) {
        ++l.freeSegments;
        continue;
      }
      Count(l.onBelt, t.GetChild(0)->Owner().GetComponent<Brindle::Baggage>());
    }
    for (const auto& item : belt->allRampBaggage) {
      if (!item) continue;
      ++l.rampItems;
      Count(l.onRamp, item->GetComponent<Brindle::Baggage>());
    }
  }
  return l;
}

int BotJokers::Reachable(const Look& l, size_t kind) {
  return l.onBelt[kind] + (l.freeSegments > 0 ? l.onRamp[kind] : 0);
}

bool BotJokers::Obtainable(const Look& l, size_t kind) {
  const int need = kThree - l.inSlots[kind] % kThree;
  return l.inSlots[kind] >= kThree || (need <= l.freeSlots && Reachable(l, kind) >= need);
}

bool BotJokers::SlotsStuck(const Look& l) {
  if (l.freeSlots > 1 || l.slotItems == 0) return false;
  for (size_t k = 1; k <= Brindle::kBaggageKindCount; ++k) {
    if (l.front[k] > 0 && Obtainable(l, k)) return false;
  }
  return true;
}

bool BotJokers::BehindObtainable(const Look& l) {
  for (size_t k = 1; k <= Brindle::kBaggageKindCount; ++k) {
    if (l.waiting[k] > l.front[k] && Obtainable(l, k)) return true;
  }
  return false;
}

Brindle::JokerButtonBase* BotJokers::ButtonOf(BotJoker joker) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return nullptr;
  const engine::Scene& scene = eng->ActiveScene();
  switch (joker) {
    case BotJoker::Back:
      return scene.FindObjectOfType<Brindle::BaggageBackBand>();
    case BotJoker::Hint:
      return scene.FindObjectOfType<Brindle::BaggageHint>();
    case BotJoker::Shuffle:
      return scene.FindObjectOfType<Brindle::Shuffle>();
    case BotJoker::Time:
      return scene.FindObjectOfType<Brindle::TimeJoker>();
    case BotJoker::None:
      break;
  }
  return nullptr;
}

bool BotJokers::Available(BotJoker joker, bool buy) {
  const Brindle::JokerButtonBase* button = ButtonOf(joker);
  if (!button || !button->JokerDataSO) return false;
  const Brindle::JokerDataSO& record = *button->JokerDataSO;
  if (record.JokerCount() > 0) return true;
  const Brindle::GameData* data = Brindle::Assets::Data();
  return buy && data && !record.PriceList.empty() && BuyButtonOf(*button) &&
         data->totalMoney >= static_cast<float>(record.CurrentPrice());
}

BotJoker BotJokers::Choose() const { return Choose(LookNow(), stuckFrames_, stallFrames_); }

BotJoker BotJokers::Choose(const Look& l, int stuckFrames, int stallFrames) const {
  // Coins go on a joker only when none of those held would do.
  const BotJoker held = Choose(l, stuckFrames, stallFrames, false);
  return held != BotJoker::None ? held : Choose(l, stuckFrames, stallFrames, true);
}

BotJoker BotJokers::Choose(const Look& l, int stuckFrames, int stallFrames, bool buy) const {
  if (stuckFrames >= settings_.settleFrames && SlotsStuck(l)) {
    if (l.freeSegments >= l.slotItems && Available(BotJoker::Back, buy)) return BotJoker::Back;
    // No room on the belt to send the items back: bring a customer who wants them to the front instead.
    if (l.customers >= 2 && BehindObtainable(l) && Available(BotJoker::Shuffle, buy)) {
      return BotJoker::Shuffle;
    }
  }
  if (stallFrames < settings_.stallFrames) return BotJoker::None;
  bool frontWaits = false;
  bool frontObtainable = false;
  for (size_t k = 1; k <= Brindle::kBaggageKindCount; ++k) {
    if (l.front[k] == 0) continue;
    frontWaits = true;
    frontObtainable = frontObtainable || Obtainable(l, k);
  }
  if (!frontWaits) return BotJoker::None;
  // No front customer's three can be had, a three for someone further back can: deal the rows again.
  if (!frontObtainable && l.customers >= 2 && BehindObtainable(l) && Available(BotJoker::Shuffle, buy)) {
    return BotJoker::Shuffle;
  }
  if (Available(BotJoker::Hint, buy)) return BotJoker::Hint;
  // A crowded belt with items queued on the ramp: a held time stop gives the bot a still belt to pick from.
  if (l.freeSegments == 0 && l.rampItems > 0 && Available(BotJoker::Time, false)) return BotJoker::Time;
  return BotJoker::None;
}

bool BotJokers::Press(engine::ui::Button* button) { return press_.Start(button); }

void BotJokers::Begin(BotJoker joker) {
  const Brindle::JokerButtonBase* button = ButtonOf(joker);
  joker_ = joker;
  phaseFrames_ = 0;
  bought_ = false;
  phase_ = button && button->JokerDataSO && button->JokerDataSO->JokerCount() == 0 ? Phase::OpenPanel : Phase::Use;
}

void BotJokers::EndSequence() {
  phase_ = Phase::Idle;
  joker_ = BotJoker::None;
  cooldown_ = settings_.cooldownFrames;
  stuckFrames_ = 0;
  stallFrames_ = 0;
}

void BotJokers::Advance(PointerChannel& pointer) {
  Brindle::JokerButtonBase* joker = ButtonOf(joker_);
  if (!joker) {
    EndSequence();
    return;
  }
  engine::GameObject* panel = joker->buyJokerPanel.Get();
  const bool panelOpen = panel && panel->ActiveInHierarchy();
  switch (phase_) {
    case Phase::Idle:
      return;
    case Phase::Use:
      if (!panelOpen && Press(joker->Button())) {
        ++uses_;
        EndSequence();
      }
      break;
    case Phase::OpenPanel:
      if (Press(joker->Button())) {
        phase_ = Phase::Buy;
        phaseFrames_ = 0;
      }
      break;
    case Phase::Buy: {
      if (!panelOpen) break;
      Brindle::JokerBuyButton* buy = BuyButtonOf(*joker);
      engine::ui::Button* b = buy ? buy->Button() : nullptr;
      if (b && b->interactable) {
        if (Press(b)) {
          ++purchases_;
          bought_ = true;
          phase_ = Phase::Close;
          phaseFrames_ = 0;
        }
      } else {
        // The coins no longer cover the price: close without buying.
        phase_ = Phase::Close;
        phaseFrames_ = 0;
      }
      break;
    }
    case Phase::Close:
      if (!panelOpen) {
        // Closed: use what was bought.
        if (bought_) {
          phase_ = Phase::Use;
          phaseFrames_ = 0;
        } else {
          EndSequence();
        }
        break;
      }
      // The purchase shows on the record after the click; close only once it has.
      if (bought_ && joker->JokerDataSO && joker->JokerDataSO->JokerCount() == 0) break;
      Press(CloseButtonOf(*panel, BuyButtonOf(*joker) ? BuyButtonOf(*joker)->Button() : nullptr));
      break;
  }
  if (press_.Busy()) {
    press_.Tick(pointer);
    return;
  }
  if (phase_ != Phase::Idle && ++phaseFrames_ > settings_.waitFrames) {
    // A button that never became pressable: leave the panel as it is and look again later.
    EndSequence();
  }
}

bool BotJokers::Tick(PointerChannel& pointer, LevelWatch* watch) { return Step(pointer, &pointer, watch); }

bool BotJokers::WouldPress(const PointerChannel& pointer, LevelWatch* watch) const {
  BotJokers probe = *this;
  return probe.Step(pointer, nullptr, watch);
}

bool BotJokers::Step(const PointerChannel& pointer, PointerChannel* act, LevelWatch* watch) {
  if (press_.Busy()) return act ? press_.Tick(*act) : true;
  if (watch != lastWatch_.Get()) {
    lastWatch_.Reset(watch);
    phase_ = Phase::Idle;
    joker_ = BotJoker::None;
    cooldown_ = 0;
    stuckFrames_ = 0;
    stallFrames_ = 0;
    lastTaps_ = -1;
    lastServed_ = -1;
    lastSlotItems_ = -1;
  }
  if (!watch || watch->Outcome() != LevelOutcome::Playing) {
    phase_ = Phase::Idle;
    return false;
  }
  const float scale = engine::Time::TimeScale();
  if (scale <= 0.0f || scale > settings_.maxTimeScale) return false;
  if (phase_ != Phase::Idle) {
    if (pointer.Pressed() || !act) return true;  // the bot's finger is still down; wait for it
    Advance(*act);
    return true;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return false;
  }

  const Look look = LookNow();
  const bool progress =
      pointer.Taps() != lastTaps_ || watch->Served() != lastServed_ || look.slotItems != lastSlotItems_;
  lastTaps_ = pointer.Taps();
  lastServed_ = watch->Served();
  lastSlotItems_ = look.slotItems;
  stallFrames_ = progress ? 0 : stallFrames_ + 1;
  stuckFrames_ = SlotsStuck(look) ? stuckFrames_ + 1 : 0;
  if (pointer.Pressed()) return false;

  const BotJoker joker = Choose(look, stuckFrames_, stallFrames_);
  if (joker == BotJoker::None) return false;
  if (!act) return true;
  Begin(joker);
  Advance(*act);
  return true;
}

}  // namespace brindle

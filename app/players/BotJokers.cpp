// How it plays (the contract is in the header).
//
// BotJokers: the bot's use of the four jokers, through the pointer only. Each
// frame it looks at the live level (slots, front customers, belt and ramp) and,
// when the bot is stuck, presses one joker's button:
// - the return-to-belt joker when at most one slot is free and no front
//   customer's three can be finished in it (the items go back to the belt);
//   when the belt has no room for them, the shuffle instead if a three for a
//   customer further back can be had;
// - after a stall (no tap, placement or service for a while) with customers
//   waiting: the shuffle when no front customer's three can be had from the
//   slots and the items within reach but a three for a customer further back
//   can; otherwise the hint; the time stop only when neither can be had and
//   the belt is crowded.
// Jokers the bot holds come first: it buys one only when no held joker fits the
// moment. A joker with count 0 is bought first when the coins cover its price: press
// the joker (its purchase panel opens), press the buy button if it is
// interactable, press the panel's close control, then press the joker to use
// it. A joker that is neither held nor affordable is passed over.
// Tick runs once per frame before the bot's own Tick; it returns true while a
// press sequence is under way (the bot then waits) and never presses while a
// finger is down, while the level is decided, or while the game runs faster
// than normal (the warm-up) or is stopped (an advert). Deterministic: no
// randomness. Holds scene objects through engine::Ref only; a missing manager
// or button makes it wait.

#include "app/players/BotJokers.h"

#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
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
#include "game/General/GameView.h"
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

BotJokers::Look BotJokers::LookAt(const Brindle::GameView& view) {
  Look l;
  for (const Brindle::Baggage* item : view.slotItems) {
    if (!item) continue;
    ++l.slotItems;
    Count(l.inSlots, item);
  }
  l.freeSlots = view.freeSlots;
  for (const Brindle::GameView::Waiting& w : view.waiting) {
    ++l.customers;
    ++l.waiting[Index(w.kind)];
    if (w.front) ++l.front[Index(w.kind)];
  }
  for (const Brindle::GameView::Segment& segment : view.segments) {
    if (!segment.object) continue;
    if (segment.children == 0) {
      ++l.freeSegments;
      continue;
    }
    Count(l.onBelt, segment.riding);
  }
  for (const Brindle::GameView::RampEntry& entry : view.ramp) {
    if (!entry.object) continue;
    ++l.rampItems;
    Count(l.onRamp, entry.item);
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

BotJoker BotJokers::Choose() const {
  Brindle::GameView view;
  view.Build();
  return Choose(LookAt(view), stuckFrames_, stallFrames_);
}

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

bool BotJokers::Tick(PointerChannel& pointer, LevelWatch* watch, Brindle::FrameView& view) {
  return Step(pointer, &pointer, watch, view);
}

bool BotJokers::WouldPress(const PointerChannel& pointer, LevelWatch* watch, Brindle::FrameView& view) const {
  BotJokers probe = *this;
  return probe.Step(pointer, nullptr, watch, view);
}

bool BotJokers::Step(const PointerChannel& pointer, PointerChannel* act, LevelWatch* watch,
                     Brindle::FrameView& view) {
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

  const Look look = LookAt(view.Get());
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

#pragma once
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
#include <cstddef>
#include <cstdint>

#include "app/players/ButtonPress.h"
#include "app/observers/LevelWatch.h"
#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"

namespace Brindle {
class JokerButtonBase;
}

namespace brindle {

class PointerChannel;

enum class BotJoker { None, Back, Hint, Shuffle, Time };

struct BotJokerSettings {
  /// Frames the slots must look stuck before the return-to-belt joker (merges and re-packs settle).
  int settleFrames = 45;
  /// Frames without progress before the hint, shuffle or time stop.
  int stallFrames = 8 * 60;
  /// Frames after a joker before the next decision.
  int cooldownFrames = 90;
  /// Frames to wait for a purchase panel to open or a button to become pressable.
  int waitFrames = 60;
  /// No jokers while the game runs faster than this (the start-up warm-up).
  float maxTimeScale = 1.5f;
};

class BotJokers {
 public:
  explicit BotJokers(BotJokerSettings settings = {});

  /// Looks and presses; true in the frames of a press sequence (the bot must not press then).
  bool Tick(PointerChannel& pointer, LevelWatch* watch);
  /// True when Tick would press (or go on pressing) this frame; changes nothing. Lets a caller
  /// tell the last frame at which a run with jokers is still the same as one without.
  bool WouldPress(const PointerChannel& pointer, LevelWatch* watch) const;

  /// What the jokers' choice reads off the level, counted per food kind.
  struct Look {
    int freeSlots = 0;
    int inSlots[Brindle::kBaggageKindCount + 1] = {};
    int onBelt[Brindle::kBaggageKindCount + 1] = {};  // riding
    int onRamp[Brindle::kBaggageKindCount + 1] = {};
    int front[Brindle::kBaggageKindCount + 1] = {};
    int waiting[Brindle::kBaggageKindCount + 1] = {};
    int customers = 0;
    int slotItems = 0;
    int freeSegments = 0;
    int rampItems = 0;
  };

  /// The joker the bot would reach for now, given how long it has been stuck, or None.
  BotJoker Choose() const;
  /// The same for a given look, after `stuckFrames` frames of stuck slots and `stallFrames` without progress.
  /// Reads the joker buttons and records of the live scene.
  BotJoker Choose(const Look& look, int stuckFrames, int stallFrames) const;
  /// The same, choosing among held jokers only (`buy` false) or also those the coins can buy.
  BotJoker Choose(const Look& look, int stuckFrames, int stallFrames, bool buy) const;
  /// Jokers used and bought so far.
  int Uses() const { return uses_; }
  int Purchases() const { return purchases_; }

 private:
  enum class Phase { Idle, Use, OpenPanel, Buy, Close };
  static Look LookNow();
  /// Items of a kind the bot can still get to: riding ones, and those on the ramp while the belt has room.
  static int Reachable(const Look& look, size_t kind);
  /// A three of the kind lies in the slots, or the free slots can finish one from reachable items.
  static bool Obtainable(const Look& look, size_t kind);
  /// At most one free slot, items in the slots, and no front customer's three obtainable.
  static bool SlotsStuck(const Look& look);
  /// A customer behind the front wants a kind whose three is obtainable.
  static bool BehindObtainable(const Look& look);
  /// The joker's button in the live scene, or nullptr.
  static Brindle::JokerButtonBase* ButtonOf(BotJoker joker);
  /// Held, or (with `buy`) affordable with its buy button in the scene.
  static bool Available(BotJoker joker, bool buy);
  /// Tick's body: presses through `act`, or with `act` null answers whether it would press.
  bool Step(const PointerChannel& pointer, PointerChannel* act, LevelWatch* watch);
  void Begin(BotJoker joker);
  void Advance(PointerChannel& pointer);
  bool Press(engine::ui::Button* button);
  void EndSequence();

  BotJokerSettings settings_;
  ButtonPress press_;
  Phase phase_ = Phase::Idle;
  BotJoker joker_ = BotJoker::None;
  int phaseFrames_ = 0;
  bool bought_ = false;
  int cooldown_ = 0;
  int stuckFrames_ = 0;
  int stallFrames_ = 0;
  // Progress markers: a change in any of them resets the stall count.
  int64_t lastTaps_ = -1;
  int lastServed_ = -1;
  int lastSlotItems_ = -1;
  engine::Ref<LevelWatch> lastWatch_;  // a new level (scene) starts every count afresh
  int uses_ = 0;
  int purchases_ = 0;
};

}  // namespace brindle

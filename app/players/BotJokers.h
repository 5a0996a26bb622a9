#pragma once
// BotJokers: the bot's use of the four jokers, through the pointer only: when
// the bot is stuck it presses one joker's button, using a held joker first and
// buying one only when none held fits the moment and the coins cover its price.
// Tick runs once per frame before the bot's own Tick and returns true while a
// press sequence is under way (the bot then waits); WouldPress asks the same
// without pressing. Deterministic: no randomness. Holds scene objects through
// engine::Ref only; a missing manager or button makes it wait. When it presses
// which joker is written beside the code (BotJokers.cpp).
#include <cstddef>
#include <cstdint>

#include "app/players/ButtonPress.h"
#include "app/observers/LevelWatch.h"
#include "engine/core/GameObject.h"
#include "game/Data/BaggageType.h"

namespace Brindle {
class FrameView;
class GameView;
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
  bool Tick(PointerChannel& pointer, LevelWatch* watch, Brindle::FrameView& view);
  /// True when Tick would press (or go on pressing) this frame; changes nothing. Lets a caller
  /// tell the last frame at which a run with jokers is still the same as one without.
  bool WouldPress(const PointerChannel& pointer, LevelWatch* watch, Brindle::FrameView& view) const;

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
  static Look LookAt(const Brindle::GameView& view);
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
  bool Step(const PointerChannel& pointer, PointerChannel* act, LevelWatch* watch, Brindle::FrameView& view);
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

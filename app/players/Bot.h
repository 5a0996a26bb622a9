#pragma once
// Bot: a built-in player for headless runs, tests and benchmarks. It looks at
// the live scene (the riding items, the slots, the customers standing in the
// rows) and plays only through the pointer, as a person would: it projects the
// chosen item to a screen point with the main camera, presses there in one
// frame and releases on the held item a frame or more later. It never calls a
// game operation.
// Choice: an item that completes a three for a front customer first, then one
// of a front customer's three that can be finished from the items in view, then
// one for a customer waiting further back (leaving room for the front ones);
// only when the belt is jammed, so new items barely come in, does it take items
// whose three is not yet in view. It fills the last free slot only to complete
// a wanted three, and never takes an item that leaves no way to finish a front
// customer's three. A three that already lies in the slots for a front
// customer (after a shuffle, say) counts as merged: the next placement sets
// off its merge. Items on the ramp, out of view or hidden behind another item
// are passed over. When nothing has been worth taking for a long while with a
// slot free, no move of the bot's own can change the board: it then takes any
// item it can reach, preferring kinds someone waits for, and so plays the level
// to its end (a loss, as a rule) instead of waiting for ever.
// Tick runs once per frame before the engine step. Deterministic: its only
// randomness (press length, pause between taps) comes from its own generator
// seeded at construction, never from the game's shared one. A missing scene,
// camera or manager makes it wait.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/Data/BaggageType.h"

namespace Brindle {
class Baggage;
}

namespace brindle {

class PointerChannel;

struct BotSettings {
  /// Frames between a press and its release (inclusive range).
  int holdFramesMin = 1;
  int holdFramesMax = 2;
  /// Frames between a release and the next press (inclusive range).
  int pauseFramesMin = 8;
  int pauseFramesMax = 14;
  /// Items closer than this many pixels to the screen's edge are not pressed.
  float screenMargin = 40.0f;
  /// No taps while the game runs faster than this (the start-up warm-up).
  float maxTimeScale = 1.5f;
  /// Frames with a free slot and nothing worth taking before the bot takes any item.
  int giveUpFrames = 60 * 60;
  /// Frames between such taps while nothing better turns up.
  int giveUpPauseFrames = 2 * 60;

  /// Settings for a bot that taps about every `seconds` (a person's pace is about 1.2 s):
  /// press and pause together take that long, give or take a tenth. At least two frames a tap.
  static BotSettings AtPace(double seconds);
};

class Bot {
 public:
  explicit Bot(uint64_t seed, BotSettings settings = {});

  /// Looks at the scene and sends at most one pointer event.
  void Tick(PointerChannel& pointer);

  /// Presses made so far.
  int Taps() const { return taps_; }
  /// Presses made because nothing was worth taking for `giveUpFrames`.
  int GiveUpTaps() const { return giveUpTaps_; }

 private:
  /// What the bot knows about one food kind this frame.
  struct KindView {
    int front = 0;    // front customers wanting it
    int waiting = 0;  // customers in the rows wanting it (front ones included)
    int inSlots = 0;  // items of it in the slots, not yet merged
    int inView = 0;   // riding items of it that a finger can reach now
  };
  struct Reachable {
    Brindle::Baggage* item;
    engine::Vec2 point;
  };
  /// A riding item in view, and whether a finger reaches it (-1: not cast yet).
  struct Candidate {
    Reachable at;
    int reach;
  };
  using Kinds = std::array<KindView, Brindle::kBaggageKindCount + 1>;

  void Look();
  /// Higher is better; 0 = not worth taking now.
  int Score(Brindle::BaggageType kind) const;
  /// True when, with one more item of `kind` in the slots, some front customer's three can still be finished.
  bool StaysSafe(Brindle::BaggageType kind) const;
  /// The items the open front threes still lack, all together (0 when no front customer waits).
  int FrontRoom() const;
  bool TryPress(PointerChannel& pointer);
  void Release(PointerChannel& pointer);

  BotSettings settings_;
  engine::Random::Generator random_;
  Kinds kinds_{};
  int freeSlots_ = 0;       // as the bot plans: counting the room a pending merge will make
  int slotsFreeNow_ = 0;    // free this frame
  bool beltJammed_ = false;  // ramp backed up over a full belt: new items barely come in
  std::vector<Candidate> candidates_;  // reused every decision, so a warm bot does not allocate
  std::vector<Reachable> reachable_;
  int wait_ = 0;
  bool holding_ = false;
  int taps_ = 0;
  int giveUpTaps_ = 0;
  int idleFrames_ = 0;  // frames in a row with a free slot and no pick
  engine::Ref<Brindle::Baggage> target_;
  engine::Vec2 lastPoint_{0.0f};
};

}  // namespace brindle

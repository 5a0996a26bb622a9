#pragma once
// Bot: a built-in player for headless runs, tests and benchmarks. Tick, once
// per frame before the engine step, looks at the live scene and sends at most
// one pointer event: it plays only through the pointer, as a person would, and
// never calls a game operation. Deterministic: its only randomness comes from
// its own generator seeded at construction. A missing scene, camera or manager
// makes it wait. How it chooses is written beside the code (Bot.cpp).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/Data/BaggageType.h"

namespace Brindle {
class Baggage;
class FrameView;
class GameView;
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

  /// Looks at the scene (through this frame's view) and sends at most one pointer event.
  void Tick(PointerChannel& pointer, Brindle::FrameView& view);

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
  // Held weakly: the list keeps its storage between frames, and an item may die meanwhile.
  struct Reachable {
    engine::Ref<const Brindle::Baggage> item;
    engine::Vec2 point;
  };
  /// A riding item in view, and whether a finger reaches it (-1: not cast yet).
  struct Candidate {
    Reachable at;
    int reach;
  };
  using Kinds = std::array<KindView, Brindle::kBaggageKindCount + 1>;

  void Look(const Brindle::GameView& view);
  /// Higher is better; 0 = not worth taking now.
  int Score(Brindle::BaggageType kind) const;
  /// True when, with one more item of `kind` in the slots, some front customer's three can still be finished.
  bool StaysSafe(Brindle::BaggageType kind) const;
  /// The items the open front threes still lack, all together (0 when no front customer waits).
  int FrontRoom() const;
  bool TryPress(PointerChannel& pointer, Brindle::FrameView& view);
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
  engine::Ref<const Brindle::Baggage> target_;
  engine::Vec2 lastPoint_{0.0f};
};

}  // namespace brindle

#pragma once
// Monkey: a seeded random player for soak runs (--monkey FRAMES). Through the
// pointer only, like the bot, it presses, slides and releases anywhere on the
// screen: at random points, near the food items it can see, and on any active,
// interactable UI button of the live scene (jokers, buy and close controls,
// level-end buttons, advert and sign-in panels), at a random point of the
// button's screen rect. It never calls a game operation, so whatever it does a
// player could do.
// Tick runs once per frame before the engine step; at most a few pointer
// events per frame. Deterministic: all its choices come from its own generator
// seeded at construction. A missing scene or camera only narrows its choices.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine::sdk {
struct OfflineSettings;
}

namespace brindle {

class PointerChannel;

struct MonkeySettings {
  /// Chance per idle frame that a new press starts.
  float pressChance = 0.2f;
  /// Of the presses: share aimed at a button, at a visible item; the rest go anywhere.
  float buttonShare = 0.3f;
  float itemShare = 0.4f;
  /// Frames a press is held (inclusive); 0 releases in the frame of the press.
  int holdFramesMin = 0;
  int holdFramesMax = 12;
  /// Chance per held frame that the pointer slides somewhere.
  float slideChance = 0.25f;
  /// Pixels of jitter around an aimed point.
  float jitter = 24.0f;
};

class Monkey {
 public:
  explicit Monkey(uint64_t seed, MonkeySettings settings = {});

  /// Sends this frame's pointer events, if any.
  void Tick(PointerChannel& pointer);

  /// The advert outcomes of a soak run, drawn from `seed`: adverts available
  /// or not, short or long, closing by themselves or shown as a panel whose
  /// close control the monkey has to find (so do the sign-in prompts then).
  static void ChooseAdverts(uint64_t seed, engine::sdk::OfflineSettings& sdk);

  int64_t Presses() const { return presses_; }
  /// Presses aimed at a button.
  int64_t ButtonPresses() const { return buttonPresses_; }

 private:
  engine::Vec2 AnyPoint();
  /// A random point of a random clickable button; false when none is on screen.
  bool ButtonPoint(engine::Vec2& out);
  /// Near a random food item in view; false when none is.
  bool ItemPoint(engine::Vec2& out);
  engine::Vec2 Jitter(engine::Vec2 p);

  MonkeySettings settings_;
  engine::Random::Generator random_;
  bool holding_ = false;
  int holdLeft_ = 0;
  engine::Vec2 at_{0.0f};
  int64_t presses_ = 0;
  int64_t buttonPresses_ = 0;
};

}  // namespace brindle

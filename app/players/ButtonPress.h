#pragma once
// ButtonPress: one press of a UI button through the pointer, as a finger would
// make it: the pointer goes down on the centre of the button's screen rect in
// one frame and comes up there in the next. Used by the level sequence (win and
// lose panel buttons) and the bot's jokers. Start only takes a button that a
// finger could press now: active, interactable, on screen and front-most at its
// centre (a panel or advert over it makes Start refuse). Tick sends this
// frame's event and says whether the press is still under way. The button is
// held through engine::Ref, so a button destroyed mid-press just ends it.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace brindle {

class PointerChannel;

class ButtonPress {
 public:
  /// True when `button` could be pressed now (see the contract above).
  static bool Pressable(const engine::ui::Button* button);
  /// Begins pressing `button`; false (and nothing begun) when it is not pressable or a press is under way.
  bool Start(engine::ui::Button* button);
  /// Sends the down (first call) or the up (second call); true while it sent something this frame.
  bool Tick(PointerChannel& pointer);
  /// True from Start until the up has been sent.
  bool Busy() const { return step_ != Step::Idle; }

 private:
  enum class Step { Idle, Down, Up };
  Step step_ = Step::Idle;
  engine::Vec2 at_{0.0f};
};

}  // namespace brindle

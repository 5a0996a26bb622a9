#pragma once
// ButtonBase: the base of the game's button components (jokers, purchase, level
// end). It adds no state; `Button()` returns the UI button on the same object,
// looked up each time it is read, or nullptr when the object has none (then a
// subclass adds no click handler and stays inert). Click handlers run on the
// main thread inside the event system's update.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace Brindle {

class ButtonBase : public engine::Component {
 public:
  ~ButtonBase() override = 0;

  /// The button component on this object, or nullptr.
  engine::ui::Button* Button() const { return GetComponent<engine::ui::Button>(); }
};

}  // namespace Brindle

#pragma once
// Button: runs its click handlers when the player presses and releases the
// primary pointer on it. The EventSystem decides what is pressed: a press must
// start and end on this button (front-most under the pointer) to click. Clicks
// need `interactable`, the component enabled and its object active; a
// non-interactable button still catches the pointer, so nothing behind it is
// clicked. Handlers run on the main thread inside the EventSystem's Update, in
// the order added, over a copy of the list: a handler that adds or removes
// handlers changes only later clicks. A copy of a button (a template instance)
// has no handlers.
//
// The renderer tints the Image on the button's own object with the colour of
// the current state (TintColor()).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class EventSystem;

class Button final : public Component {
 public:
  Button() = default;
  Button(const Button& other);

  bool interactable = true;
  Vec4 normalColor{1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("interactable", interactable);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
  }

  /// Adds a click handler; returns an id for RemoveListener.
  int AddListener(std::function<void()> handler);
  /// Removes one handler; an unknown id does nothing.
  void RemoveListener(int id);
  void RemoveAllListeners();
  size_t ListenerCount() const { return listeners_.size(); }

  /// Runs the handlers as a click would; false (and nothing run) when the
  /// button is not interactable, disabled or inactive.
  bool Click();

  /// Held down by the pointer, which is still over it.
  bool IsPressed() const { return interactable && pointerDown_ && pointerInside_; }
  bool IsDisabled() const { return !interactable; }
  /// The tint of the current state: disabled, pressed or normal.
  Vec4 TintColor() const;

  void OnDisable() override;

 private:
  friend class EventSystem;
  struct Listener {
    int id;
    std::function<void()> handler;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine::ui

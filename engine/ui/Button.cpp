/*
 * Stores click handlers under rising ids and runs them from Click, while the tint is worked out on
 * demand from interactable and the pointer flags.
 */
#include "engine/ui/Button.h"

#include <algorithm>

namespace engine::ui {

// The id counter and pointer flags also start afresh, so a copy is never born pressed.
Button::Button(const Button& other)
    : Component(other),
      interactable(other.interactable),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor) {}

int Button::AddListener(std::function<void()> handler) {
  int id = nextId_++;
  // An empty handler uses up an id but is not stored, since calling it would throw.
  if (handler) listeners_.push_back(Listener{id, std::move(handler)});
  return id;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  // A copy: a handler may add or remove handlers, or destroy this button.
  std::vector<Listener> snapshot = listeners_;
  for (const Listener& l : snapshot) l.handler();
  return true;
}

Vec4 Button::TintColor() const {
  if (!interactable) return disabledColor;
  if (IsPressed()) return pressedColor;
  return normalColor;
}

void Button::OnDisable() {
  // Otherwise a button disabled while held could still read as pressed when enabled again.
  pointerDown_ = false;
  pointerInside_ = false;
}

}  // namespace engine::ui

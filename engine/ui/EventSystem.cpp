#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

EventSystem* EventSystem::Current() {
  Engine* engine = Engine::TryGet();
  if (engine == nullptr || !engine->HasActiveScene()) return nullptr;
  for (EventSystem* e : engine->ActiveScene().FindObjectsOfType<EventSystem>()) {
    if (e->IsActiveAndEnabled()) return e;
  }
  return nullptr;
}

void EventSystem::Update() {
  if (Current() != this) return;
  Scene& scene = Owner().GetScene();
  UpdateLayout(scene);

  Vec2 pointer = Input::PointerPosition();
  if (Input::Pressed()) {
    ReleasePressed();
    if (Button* b = ButtonAt(scene, pointer)) {
      pressed_ = b;
      b->pointerDown_ = true;
    }
  }

  Button* pressed = pressed_.Get();
  // Only a press in progress needs to know what lies under the pointer now.
  Button* over = pressed != nullptr ? ButtonAt(scene, pointer) : nullptr;
  if (pressed != nullptr) pressed->pointerInside_ = (over == pressed);

  if (Input::Released()) {
    ReleasePressed();
    if (pressed != nullptr && over == pressed) pressed->Click();
  } else if (!Input::Held()) {
    // The release was never seen (input reset); drop the press.
    ReleasePressed();
  }
}

void EventSystem::OnDisable() { ReleasePressed(); }

void EventSystem::ReleasePressed() {
  if (Button* b = pressed_.Get()) {
    b->pointerDown_ = false;
    b->pointerInside_ = false;
  }
  pressed_.Reset();
}

}  // namespace engine::ui

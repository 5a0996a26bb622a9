/*
 * Turns one button into a two-frame pointer press. Start runs the Pressable test and stores only
 * the centre of the rect; each following Tick moves the step from Down to Up to Idle, so the
 * button itself is not looked at again once the press has begun.
 */
#include "app/players/ButtonPress.h"

#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace brindle {
bool ButtonPress::Pressable(const engine::ui::Button* button) {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!button || !eng || !eng->HasActiveScene()) return false;
  if (!button->IsActiveAndEnabled() || !button->interactable) return false;
  const engine::ui::UiRect r = engine::ui::ScreenRectOf(button->Owner());
  // Written as a negated comparison, so that a NaN edge is refused along with an empty rect.
  if (!(r.max.x > r.min.x && r.max.y > r.min.y)) return false;
  const engine::Vec2 at = r.Center();
  const engine::Vec2 screen = engine::Input::ScreenSize();
  if (at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) return false;
  return engine::ui::ButtonAt(eng->ActiveScene(), at) == button;
}

bool ButtonPress::Start(engine::ui::Button* button) {
  if (Busy() || !Pressable(button)) return false;
  at_ = engine::ui::ScreenRectOf(button->Owner()).Center();
  step_ = Step::Down;
  return true;
}

bool ButtonPress::Tick(PointerChannel& pointer) {
  switch (step_) {
    case Step::Idle:
      return false;
    case Step::Down:
      pointer.Down(at_);
      step_ = Step::Up;
      return true;
    case Step::Up:
      // Lifted where it went down: a button that moved or vanished meanwhile is simply not clicked.
      pointer.Up(at_);
      step_ = Step::Idle;
      return true;
  }
  return false;
}

}  // namespace brindle

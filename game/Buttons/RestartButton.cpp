/*
 * A press reloads the scene that owns this button, found by its build index instead of a fixed
 * name.
 */
#include "game/Buttons/RestartButton.h"

#include "engine/top/Engine.h"

namespace Brindle {

void RestartButton::Start() {
  if (engine::ui::Button* button = Button()) button->AddListener([this] { OnRestartButtonClicked(); });
}

void RestartButton::OnRestartButtonClicked() {
  engine::Engine& eng = engine::Engine::Get();
  eng.LoadScene(Owner().GetScene().BuildIndex());
}

}  // namespace Brindle

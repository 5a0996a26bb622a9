#pragma once
// EventSystem: turns the primary pointer into button clicks, once per frame in
// its Update. One per scene: only Current() (the first active and enabled one
// of the live scene) works; others wait.
//
// Each frame it first re-lays out the UI (ui::UpdateLayout), then: a press
// records the button that owns the front-most UI target under the pointer (or
// nothing, when the front-most target is not a button); a release over that
// same button clicks it (Button::Click, which needs it interactable). Sliding
// off and back on before the release still clicks, as on a phone. A press that
// starts off the UI never clicks anything. Current() is cached and scanned
// again only after an EventSystem is enabled, disabled or destroyed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {

class Button;

class EventSystem final : public Component {
 public:
  EventSystem() = default;
  /// A copy starts with nothing pressed.
  EventSystem(const EventSystem& other) : Component(other) {}

  /// The working EventSystem of the live scene, or nullptr.
  static EventSystem* Current();
  /// Forgets the cached Current() (process-wide; the test fixtures' reset).
  static void ForgetCurrent();

  /// The button the current press started on, while the pointer is held.
  Button* PressedButton() const { return pressed_.Get(); }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReleasePressed();
  Ref<Button> pressed_;
};

}  // namespace engine::ui

#pragma once
// LoginNotice: the line under the HUD where the login screen says, for a few
// seconds of real time, how a login, age check or sign-out went. It sits on an
// always-active object of the login overlay and shows or hides its children
// (a pill with the label `text`, a ui::Text found below it). Show() finds the
// live one, so the login routines (which outlive any component) can call it;
// it does nothing when the overlay is hidden or gone. A newer notice replaces
// the one showing.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

class LoginNotice : public engine::Component {
 public:
  static constexpr float kSeconds = 2.5f;

  /// Shows the string-table text of `key` on the live notice for kSeconds; an empty key does nothing.
  static void Show(std::string_view key);
  /// The text showing now (in the current language), or empty (tests).
  static std::string Showing();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Display(std::string_view key);
  void ShowChildren(bool show);
  engine::ui::Text* Label();
  float remaining_ = 0.0f;
};

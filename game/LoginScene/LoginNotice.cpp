/*
 * Shows one message at a time by switching the children on while a countdown runs. The static
 * calls reach the component through a shared reference that Awake sets and OnDestroy clears.
 * Display fills the label and starts the countdown, and Update runs it down and hides the children
 * again.
 */
#include "game/LoginScene/LoginNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace {
engine::Ref<LoginNotice>& Live() {
  static engine::Ref<LoginNotice> live;
  return live;
}
}  // namespace

void LoginNotice::Show(std::string_view key) {
  LoginNotice* notice = Live().Get();
  if (key.empty() || !notice || !notice->Owner().ActiveInHierarchy()) return;
  notice->Display(key);
}

std::string LoginNotice::Showing() {
  LoginNotice* notice = Live().Get();
  if (!notice || !notice->Owner().ActiveInHierarchy() || notice->remaining_ <= 0.0f) return {};
  const engine::ui::Text* label = notice->Label();
  return label ? label->text : std::string();
}

void LoginNotice::Awake() {
  Live() = engine::Ref<LoginNotice>(*this);
  // Only the children are hidden: Show() ignores a notice whose own object is inactive.
  ShowChildren(false);
}

void LoginNotice::OnDestroy() {
  // Another notice may have put itself here in its own Awake, so the reference is cleared only
  // while it still points to this one.
  if (Live().Get() == this) Live().Reset();
}

// Looks two levels down and no further, children before their own children, and returns the first
// text found or null.
engine::ui::Text* LoginNotice::Label() {
  for (engine::Transform* child : GetTransform().Children()) {
    if (auto* text = child->Owner().GetComponent<engine::ui::Text>()) return text;
    for (engine::Transform* inner : child->Children()) {
      if (auto* text = inner->Owner().GetComponent<engine::ui::Text>()) return text;
    }
  }
  return nullptr;
}

void LoginNotice::ShowChildren(bool show) {
  for (engine::Transform* child : GetTransform().Children()) {
    if (child->Owner().ActiveSelf() != show) child->Owner().SetActive(show);
  }
}

void LoginNotice::Display(std::string_view key) {
  // By key, so a language switch while it shows rewords it.
  if (engine::ui::Text* label = Label()) label->SetKey(std::string(key));
  // Set afresh, not added to: a notice replacing one with 1 s left still gets the full 2.5 s.
  remaining_ = kSeconds;
  ShowChildren(true);
}

void LoginNotice::Update() {
  if (remaining_ <= 0.0f) return;
  // Real time: an advert or a pause must not keep a notice up.
  remaining_ -= engine::Time::UnscaledDeltaTime();
  if (remaining_ <= 0.0f) ShowChildren(false);
}

#pragma once
// NextButton1: the win panel's "watch an advert for three times the reward"
// button. Its label shows three times the reward (before its first frame and on
// every OnWin while enabled). A tap asks the advert service to load, and 1.5 s
// of game time later to play, handing it the reward callback; the service keeps
// only the latest callback. When the advert closes, the callback runs
// NextButton's level advance with the tripled reward. Without an advert nothing
// happens and the button can be tapped again. The advance runs at most once:
// a wait or callback still pending from a second tap after it does nothing, as
// does a callback arriving after this button is gone (the scene was left).
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/Buttons/Base/ButtonBase.h"

namespace Brindle {

class NextButton1 : public ButtonBase {
 public:
  static constexpr float kAdvertDelay = 1.5f;
  static constexpr float kRewardMultiplier = 3.0f;

  /// The reward label (set by the scene).
  engine::Ref<engine::ui::Text> coinText;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("coinText", coinText);
  }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnWin();
  void OnNextButtonClicked();
  engine::Routine PlayAdvert();
  /// True once this button's level advance has run (it is then non-interactable).
  bool Spent() const;
};

}  // namespace Brindle

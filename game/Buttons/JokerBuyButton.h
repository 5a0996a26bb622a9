#pragma once
// JokerBuyButton: the buy button of a joker's purchase panel. It sells three of
// its joker (the same record as the joker button whose panel holds it) for the
// price of the record's current price step, then steps the price up (it stays
// at the last step). The only guard against buying without the coins is the
// button's interactable state, set by InteractableCheckAndTextUpdate (called
// when the panel opens and after each purchase; the pressable state also
// follows the coins while the panel stays open, so coins won meanwhile count).
// Closing the panel disables this component, which resumes tap selection on
// the belt. A missing record or an empty price list makes it show nothing and
// sell nothing.
#include "engine/ui/Text.h"
#include "game/Buttons/Base/ButtonBase.h"

namespace Brindle {

class JokerDataSO;

class JokerBuyButton : public ButtonBase {
 public:
  Brindle::JokerDataSO* JokerDataSO = nullptr;
  /// The price label (set by the scene).
  engine::Ref<engine::ui::Text> moneyText;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("JokerDataSO", JokerDataSO);
    v("moneyText", moneyText);
  }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  /// Shows the next price and makes the button pressable exactly when the coins cover it.
  void InteractableCheckAndTextUpdate();

 private:
  void JokerBuy();
  void RefreshInteractable();
};

}  // namespace Brindle

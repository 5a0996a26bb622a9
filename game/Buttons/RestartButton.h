#pragma once
// RestartButton: the lose panel's button. A tap reloads the current scene from
// scratch at the end of the frame; the record (money, level) is left as it is.
#include "game/Buttons/Base/ButtonBase.h"

namespace Brindle {

class RestartButton : public ButtonBase {
 public:
  void Start() override;

 private:
  void OnRestartButtonClicked();
};

}  // namespace Brindle

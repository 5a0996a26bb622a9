#pragma once
// UIManager: the game screen's overlay. Refreshes the money counter ("1234",
// a whole number) and the level counter ("Lv.7") every second of game time
// from its first second on (until then they show the layout's text), and opens
// the win panel on OnWin and the lose panel on OnLose (while enabled); a panel
// stays open until the scene is loaded again. `MoneyIcon` is only held here for
// the coin reward effect to pulse. Links are set by the scene; missing ones
// make the steps that need them do nothing. Reached as UIManager::Instance().
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class GameData;

class UIManager : public InstanceManager<UIManager> {
 public:
  static constexpr float kRefreshSeconds = 1.0f;

  /// The record the counters show (the asset GameManager holds).
  GameData* data = nullptr;
  engine::Ref<engine::GameObject> MoneyIcon;
  engine::Ref<engine::ui::Text> totalMoney;
  engine::Ref<engine::ui::Text> levelCount;
  engine::Ref<engine::GameObject> winPanel;
  engine::Ref<engine::GameObject> losePanel;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("MoneyIcon", MoneyIcon);
    v("totalMoney", totalMoney);
    v("levelCount", levelCount);
    v("winPanel", winPanel);
    v("losePanel", losePanel);
  }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Writes both counters from the record (also called on every step of the coin count).
  void UpdateText();

  /// A value as a whole number without separators, rounded half away from zero ("0" for NaN).
  static std::string WholeNumber(double value);

 private:
  void OnWin();
  void OnLose();
};

}  // namespace Brindle

#pragma once
// NextButton: the win panel's next-level button. Its label shows the reward of
// the level just won (written before its first frame and on every OnWin while
// enabled). A tap runs the level advance once: the coin effect starts (it
// credits the reward and loads the next level), the level number goes up (at
// the end of the table a random level from 6 on is taken), the record is saved,
// and the button becomes non-interactable, its parent's animator stops and it
// shrinks to nothing. NextButton1 runs the same advance after an advert.
#include <string>

#include "engine/ui/Text.h"
#include "game/Buttons/Base/ButtonBase.h"

namespace Brindle {

class GameData;

class NextButton : public ButtonBase {
 public:
  static constexpr float kShrinkSeconds = 0.3f;
  /// The first level number the end of the table wraps to.
  static constexpr int kReplayFirstLevel = 6;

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

  /// The level advance behind `button`; `tripled` credits three times the reward.
  static void LevelAdvance(ButtonBase& button, bool tripled);
  /// The level that follows `levelCount` in a table of `levels` entries. Past
  /// the table a random level in [6, levels) is taken; a table of six or fewer
  /// entries has no such level, so its last level is played again.
  static int NextLevel(int levelCount, int levels);
  /// A float as text the way a label shows it: 90 reads "90", 90.5 reads "90.5".
  static std::string FloatText(float value);

 private:
  void OnWin();
  void OnNextButtonClicked();
  static GameData* data();
};

}  // namespace Brindle

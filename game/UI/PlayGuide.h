#pragma once
// PlayGuide: the pointing hand and the one-line prompt over the game screen.
// It reads the game's state and moves only its own objects (the hand, the
// prompt and its restart button); it changes no rule of the level, draws no
// random number and catches no touch except on its restart button. The hand
// is an Image with the sprite "hand" (the renderer draws it, fingertip at the
// top of its rect); its words are string-table keys ("guide.*"), so the
// prompt follows a language switch.
//
// Teaching: while the save is on level 1 (never won) and the level has had no
// merge yet, it points at a belt item of the kind a front customer wants, then
// at a second and a third of that kind, and goes away for the rest of the
// level at the first service.
// Stuck: when no item on the belt, the ramp or in the slots is wanted by a
// front customer and nobody has been served for kStuckSeconds of play, it
// points at the joker that would help (ChooseAdvice) or, with none held and
// none affordable, at its restart button.
// It shows nothing while the game is not being played: the warm-up, time
// stopped (an advert), a purchase panel (taps paused), the win or lose panel,
// the platform's sign-in prompt. Decides and places in LateUpdate, after the
// frame's motion, so the hand sits on the item as it is drawn.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "game/Data/BaggageType.h"

namespace Brindle {

class Baggage;

class PlayGuide : public engine::Component {
 public:
  enum class Mode { None, Teach, Stuck };
  enum class Advice { None, Hint, Shuffle, Restart };

  /// Seconds of play without a service before a board with nothing wanted counts as stuck.
  static constexpr float kStuckSeconds = 15.0f;

  /// What the stuck prompt weighs: whether a shuffle would bring a wanted
  /// kind to the front, and whether each joker can be used now (held, or
  /// affordable from the purchase panel).
  struct StuckBoard {
    bool shuffleHelps = false;
    bool shuffleUsable = false;
    bool hintUsable = false;
  };
  /// The shuffle when it helps and can be had (it leaves the player to serve,
  /// and costs no more than the hint), else the hint, else a restart.
  static Advice ChooseAdvice(const StuckBoard& board);

  // Set by the scene.
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> prompt;
  engine::Ref<engine::ui::Text> promptText;
  engine::Ref<engine::GameObject> restartButton;
  engine::Ref<engine::ui::Text> restartLabel;
  engine::Ref<engine::GameObject> hintJoker;
  engine::Ref<engine::GameObject> shuffleJoker;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("hand", hand);
    v("prompt", prompt);
    v("promptText", promptText);
    v("restartButton", restartButton);
    v("restartLabel", restartLabel);
    v("hintJoker", hintJoker);
    v("shuffleJoker", shuffleJoker);
  }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

  Mode CurrentMode() const { return mode_; }
  Advice CurrentAdvice() const { return advice_; }
  /// 0, 1 or 2: items of the taught kind already in the slots.
  int TeachStep() const { return teachStep_; }
  /// True while the hand is shown.
  bool IsPointing() const { return pointed_.Get() != nullptr; }
  /// What the hand points at: a belt item, a joker button or the restart button; nullptr when hidden.
  engine::GameObject* PointedObject() const { return pointed_.Get(); }
  /// The screen pixel under the fingertip (before the hand's bob).
  engine::Vec2 PointedScreenPoint() const { return pointedAt_; }
  /// The string-table key of the prompt's line ("" while hidden).
  const std::string& PromptKey() const { return line_; }
  /// The prompt's line in the player's language ("" while hidden).
  std::string PromptLine() const;
  /// True once the level has served a customer (the teaching is then over).
  bool HasServed() const { return served_; }
  float SecondsSinceServed() const { return sinceServed_; }

 private:
  void OnBaggageReceiving();
  bool Playing() const;
  bool SignInPromptUp();
  bool Teaching() const;
  void Teach();
  void CheckStuck();
  /// A tappable belt item of `kind` on screen, keeping the current one while it stays so.
  Baggage* TeachTarget(BaggageType kind, engine::Vec2& screenPoint) const;
  /// Shows the prompt whose string-table key is `lineKey`, the hand on `target` (none: nullptr).
  void Show(const char* lineKey, engine::GameObject* target, engine::Vec2 screenPoint);
  void Apply();

  Mode mode_ = Mode::None;
  Advice advice_ = Advice::None;
  int teachStep_ = 0;
  bool served_ = false;
  float sinceServed_ = 0.0f;
  std::string line_;  // the prompt's string-table key
  engine::Ref<engine::GameObject> pointed_;
  /// What the hand showed last frame: a belt item keeps the hand while it stays within reach.
  engine::Ref<engine::GameObject> shown_;
  engine::Vec2 pointedAt_{0.0f};
  double promptCheckedAt_ = -1.0;
  bool promptUp_ = false;
};

}  // namespace Brindle

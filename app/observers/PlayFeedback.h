#pragma once
// PlayFeedback: what the window shows and plays in answer to the player's
// actions, read off the live game each frame. It only reads the game (the
// scene, the game record, the joker records, the level's LevelWatch) and never
// changes it, so a run plays, records and replays the same with or without it.
//
// Observe() once per drawn frame, after the game's step, with the frame's view
// of the level and the real time that passed. It fills Status() (the level's served-customers progress, the
// freeze joker's time left, whether an advert is on its way, the pressed UI
// button) and Cues(), the sounds this frame asks for, by name:
//   "button"   a UI button went down under the pointer
//   "joker"    a joker was used (its count fell)
//   "purchase" jokers were bought (a count rose while the coins fell)
//   "coin"     the coin counter rose (at most one every kCoinGap seconds)
//   "serve"    a customer was served
//   "win" / "lose"  the level was decided
// The first frame of a scene only takes its bearings: a freshly loaded level
// plays nothing for the counts it starts with.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {
class Scene;
}

namespace Brindle {
class GameView;
}

namespace brindle {

class LevelWatch;

struct FeedbackStatus {
  int served = 0;            // customers served in this level
  int customers = 0;         // customers the level brings (0: no level table entry)
  bool frozen = false;       // the belt is held by the freeze joker
  bool hasBelt = false;
  engine::Vec3 beltCentre{0.0f};  // world space: the middle of the belt's segments
  float freezeLeft = 0.0f;   // seconds until it runs again (real time)
  float freezeLength = 3.0f; // the freeze's whole length
  bool advertBusy = false;   // an advert was asked for and is not on screen yet
  bool advertShowing = false;  // an advert is up (it covers the screen)
  float coinsGained = 0.0f;  // coins added to the record this frame (the counter's "+N")
  bool hasPressed = false;   // a UI button is held down
  engine::ui::UiRect pressed;  // its screen rect (pixels, y up)
  int outcome = 0;           // 0 playing, 1 won, 2 lost
};

class PlayFeedback {
 public:
  static constexpr double kCoinGap = 0.07;
  static constexpr float kFreezeSeconds = 3.0f;
  /// How long the spinner waits for an advert that was asked for before giving up on it.
  static constexpr double kAdvertWaitSeconds = 4.0;

  /// Reads `scene` (the live game scene) and `watch` (its LevelWatch, may be null).
  void Observe(const engine::Scene& scene, const LevelWatch* watch, const Brindle::GameView& view,
               double realSeconds);

  const FeedbackStatus& Status() const { return status_; }
  const std::vector<std::string>& Cues() const { return cues_; }

 private:
  FeedbackStatus status_;
  std::vector<std::string> cues_;
  const engine::Scene* scene_ = nullptr;
  unsigned long long sceneSerial_ = 0;
  bool primed_ = false;
  bool wasPressed_ = false;
  int jokers_ = 0;
  int timeJokers_ = 0;
  float money_ = 0.0f;
  int served_ = 0;
  int outcome_ = 0;
  double clock_ = 0.0;
  double lastCoin_ = -1.0;
  double frozenSince_ = -1.0;
  bool freezeFromJoker_ = false;
  int advertLoads_ = 0;
  double advertAskedAt_ = -1.0;
};

}  // namespace brindle

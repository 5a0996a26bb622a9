#pragma once
// LevelSequence: plays N levels in a row (--levels N). It only watches the
// live level and, once the level is decided, presses the panel's button
// through the pointer as a player would: the win panel's NextButton (or
// NextButton1, the advert one, with --watch-ads), the lose panel's
// RestartButton. A lost level is restarted and counts as one of the N played.
// Each level gets one line, written to the sink (stdout by default) when the
// next scene has loaded, so the coins include the credited reward:
// "level N: won after T s, C served, K taps, coins M" ("lost" likewise). K
// counts the presses made during the level (items and jokers).
// Tick runs once per frame before the engine step and the bot; it returns true
// in the frames in which it sends a pointer event, and never presses while
// another finger (the bot's) is down. A press that leads nowhere (no advert
// came) is repeated after a while; a level that stays decided without a new
// scene for too long, or stays undecided past the level cap, ends the
// sequence (Done). Holds the watch through engine::Ref only; its memory does
// not grow from level to level.
#include <cstdint>
#include <functional>
#include <string>

#include "app/players/ButtonPress.h"
#include "app/observers/LevelWatch.h"
#include "engine/core/GameObject.h"

namespace brindle {

class PointerChannel;

struct LevelSequenceSettings {
  /// Frames between the level's decision and the first press (the panel opens meanwhile).
  int settleFrames = 30;
  /// Frames of running game time after a press before it is made again (an advert that never played).
  int retryFrames = 12 * 60;
  /// Frames after the decision without a new scene before the sequence gives up.
  int giveUpFrames = 180 * 60;
  /// Game seconds a level may stay undecided before the sequence stops.
  double levelCapSeconds = 30.0 * 60.0;
};

class LevelSequence {
 public:
  using Sink = std::function<void(const std::string&)>;

  LevelSequence(int levels, bool watchAds, LevelSequenceSettings settings = {});

  /// Looks at the live level (`watch` may be null between scenes); true when it sent a pointer event.
  bool Tick(PointerChannel& pointer, LevelWatch* watch);
  /// Writes the line of the level still open, if any (at the end of a run), with the coins the record holds then.
  void Finish(const PointerChannel& pointer, LevelWatch* watch);
  /// True once N levels have their line, or the sequence gave up.
  bool Done() const { return played_ >= levels_ || stopped_; }
  /// Levels with a line so far.
  int Played() const { return played_; }
  /// Why the sequence stopped early (empty when it did not).
  const std::string& StopReason() const { return stopReason_; }
  /// Where the lines go (default: stdout, flushed).
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  /// "level 3: won after 40.2 s, 5 served, 17 taps, coins 180".
  static std::string Line(int level, LevelOutcome outcome, double seconds, int served, int64_t taps, double coins);

 private:
  struct Result {
    int level = 0;
    LevelOutcome outcome = LevelOutcome::Playing;
    double seconds = 0.0;
    int served = 0;
    int64_t taps = 0;
  };
  void Emit(const Result& result);
  void Stop(const std::string& reason);
  /// The button to press for the decided level, or nullptr while none is on screen.
  engine::ui::Button* Target(LevelOutcome outcome) const;

  int levels_;
  bool watchAds_;
  LevelSequenceSettings settings_;
  Sink sink_;
  engine::Ref<LevelWatch> current_;
  int64_t tapsAtStart_ = 0;
  bool decided_ = false;  // the current level is decided and its line waits for the next scene
  Result result_;
  int framesDecided_ = 0;
  int framesSincePress_ = -1;  // -1: not pressed yet in this level
  ButtonPress press_;
  int played_ = 0;
  bool stopped_ = false;
  std::string stopReason_;
};

}  // namespace brindle

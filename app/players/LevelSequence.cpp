/*
 * Moves through a run of levels by watching outcomes and pressing panel buttons. Tick first
 * finishes a press under way, then notices a changed watch, then stores the result once the
 * outcome is no longer Playing, and after the waits starts a press on the button Target finds. The
 * stored result is emitted when the next watch arrives, or by Finish if the run ends first. Emit
 * raises the played count that Done reads.
 */
#include "app/players/LevelSequence.h"

#include <cstdio>
#include <utility>

#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
#include "engine/core/Time.h"
#include "game/Buttons/NextButton.h"
#include "game/Buttons/NextButton1.h"
#include "game/Buttons/RestartButton.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"

namespace brindle {
namespace {

double Coins() {
  const Brindle::GameData* data = Brindle::Assets::Data();
  return data ? static_cast<double>(data->totalMoney) : 0.0;
}

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

LevelSequence::LevelSequence(int levels, bool watchAds, LevelSequenceSettings settings)
    : levels_(levels), watchAds_(watchAds), settings_(settings), sink_(PrintLine) {}

std::string LevelSequence::Line(int level, LevelOutcome outcome, double seconds, int served, int64_t taps,
                                double coins) {
  // snprintf cuts a line that is too long for the buffer instead of writing past it.
  char line[192];
  std::snprintf(line, sizeof line, "level %d: %s after %.1f s, %d served, %lld taps, coins %.0f", level,
                std::string(LevelOutcomeName(outcome)).c_str(), seconds, served, static_cast<long long>(taps), coins);
  return line;
}

void LevelSequence::Emit(const Result& r) {
  ++played_;
  if (sink_) sink_(Line(r.level, r.outcome, r.seconds, r.served, r.taps, Coins()));
}

void LevelSequence::Stop(const std::string& reason) {
  if (stopped_) return;
  stopped_ = true;
  stopReason_ = reason;
}

engine::ui::Button* LevelSequence::Target(LevelOutcome outcome) const {
  engine::Engine* eng = engine::Engine::TryGet();
  if (!eng || !eng->HasActiveScene()) return nullptr;
  const engine::Scene& scene = eng->ActiveScene();
  if (outcome == LevelOutcome::Lost) {
    const Brindle::RestartButton* restart = scene.FindObjectOfType<Brindle::RestartButton>();
    return restart ? restart->Button() : nullptr;
  }
  if (watchAds_) {
    const Brindle::NextButton1* next = scene.FindObjectOfType<Brindle::NextButton1>();
    return next ? next->Button() : nullptr;
  }
  const Brindle::NextButton* next = scene.FindObjectOfType<Brindle::NextButton>();
  return next ? next->Button() : nullptr;
}

bool LevelSequence::Tick(PointerChannel& pointer, LevelWatch* watch) {
  // A press under way comes before all else, so its up event is still sent when the scene changes
  // in between.
  if (press_.Busy()) return press_.Tick(pointer);

  if (watch && watch != current_.Get()) {
    // A new scene: the decided level's reward (or restart) is through, so its line can be written.
    if (decided_) {
      decided_ = false;
      Emit(result_);
    }
    current_.Reset(watch);
    // The pointer's counter runs on from level to level, so the start value is kept and
    // subtracted: 40 at the start and 57 at the decision give 17 taps.
    tapsAtStart_ = pointer.Taps();
    framesDecided_ = 0;
    framesSincePress_ = -1;
  }
  if (!watch || Done()) return false;

  if (watch->Outcome() == LevelOutcome::Playing) {
    if (watch->LevelSeconds() >= settings_.levelCapSeconds) {
      Stop("level " + std::to_string(watch->Level()) + " was still undecided after the level cap");
    }
    return false;
  }
  // Stored once, at the decision, so the panel presses that follow are not added to the level's
  // taps.
  if (!decided_) {
    decided_ = true;
    result_ = {watch->Level(), watch->Outcome(), watch->LevelSeconds(), watch->Served(),
               pointer.Taps() - tapsAtStart_};
  }
  if (++framesDecided_ > settings_.giveUpFrames) {
    Stop("no next level came after level " + std::to_string(result_.level) + "'s panel button");
    return false;
  }
  // An advert stops game time; the wait for a repeat counts only while the game runs.
  if (framesSincePress_ >= 0 && engine::Time::TimeScale() > 0.0f) ++framesSincePress_;
  // framesDecided_ is already 1 in the frame of the decision, so with the default of 30 the first
  // press can come 29 frames later.
  if (framesDecided_ < settings_.settleFrames || pointer.Pressed()) return false;
  if (framesSincePress_ >= 0 && framesSincePress_ < settings_.retryFrames) return false;
  // With no button on screen Target gives nullptr, Start refuses it, and the next frame tries
  // again.
  if (!press_.Start(Target(result_.outcome))) return false;
  framesSincePress_ = 0;
  return press_.Tick(pointer);
}

void LevelSequence::Finish(const PointerChannel& pointer, LevelWatch* watch) {
  if (played_ >= levels_) return;
  if (decided_) {
    decided_ = false;
    Emit(result_);
    return;
  }
  // An undecided level is written only if Tick has seen this watch; otherwise tapsAtStart_ would
  // belong to another level.
  if (watch && watch == current_.Get()) {
    Emit({watch->Level(), watch->Outcome(), watch->LevelSeconds(), watch->Served(), pointer.Taps() - tapsAtStart_});
  }
}

}  // namespace brindle

#include "app/program/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/program/GameApp.h"
#include "app/observers/LevelWatch.h"
#include "app/observers/StateDump.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"

namespace brindle {
std::string HeadlessRunner::LevelLine() const {
  const LevelWatch* watch = app_.Watch();
  if (!watch) return {};
  char line[160];
  std::snprintf(line, sizeof line, "level %d: %s after %.1f s, %d served, %lld taps", watch->Level(),
                std::string(LevelOutcomeName(watch->Outcome())).c_str(), watch->LevelSeconds(), watch->Served(),
                static_cast<long long>(app_.Pointer().Taps()));
  return line;
}

int HeadlessRunner::Run() {
  const AppOptions& o = app_.Options();
  int64_t limit = -1;  // -1: until the level ends or a stop signal
  bool toScriptEnd = false;
  if (o.benchFrames) {
    limit = *o.benchFrames;
  } else if (o.frames) {
    limit = *o.frames;
  } else if (o.seconds) {
    limit = static_cast<int64_t>(std::llround(*o.seconds * 60.0));
  } else if (app_.Pointer().Replaying() && app_.ReplayScript().frames) {
    limit = *app_.ReplayScript().frames;
    // A recording of several levels (--levels) goes on through them: play every recorded frame.
    toScriptEnd = true;
  }
  // The monkey plays on through won and lost levels (it finds the panels' buttons).
  const bool monkey = o.monkeyFrames.has_value();
  if (monkey && limit < 0) limit = *o.monkeyFrames;
  // A bot left to itself plays the level out, but not for ever.
  const bool capped = limit < 0 && o.bot;
  LevelSequence* sequence = app_.Levels();


  const auto start = std::chrono::steady_clock::now();
  framesRun_ = 0;
  // SIGINT / SIGTERM (engine::InstallStopSignals, set up by main) end the run after this frame.
  while ((limit < 0 || framesRun_ < limit) && !engine::StopRequested()) {
    app_.Frame(kFrameSeconds);
    ++framesRun_;
    if (!app_.BrokenInvariants().empty()) break;
    // A replay without a frame count ends with its level, or a while after its last event.
    if (app_.ReplayOver()) break;
    if (sequence) {
      // The sequence plays on through the panels' buttons and says when N levels are through.
      if (sequence->Done()) break;
      continue;
    }
    const LevelWatch* watch = app_.Watch();
    if (!watch || monkey || toScriptEnd) continue;
    if (watch->Outcome() != LevelOutcome::Playing) break;
    if (capped && watch->LevelSeconds() >= kBotLevelCapSeconds) break;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (o.benchFrames) {
    const double perFrameUs = framesRun_ > 0 ? elapsed * 1e6 / static_cast<double>(framesRun_) : 0.0;
    std::printf("bench: %lld frames in %.3f s, %.1f us per frame, %.0f frames per second\n",
                static_cast<long long>(framesRun_), elapsed, perFrameUs,
                elapsed > 0 ? static_cast<double>(framesRun_) / elapsed : 0.0);
  }
  if (sequence) {
    // Each finished level already has its line; a level cut short gets one now.
    sequence->Finish(app_.Pointer(), app_.Watch());
    if (!sequence->StopReason().empty()) std::fprintf(stderr, "brindle: %s\n", sequence->StopReason().c_str());
  } else if (const std::string line = LevelLine(); !line.empty()) {
    std::printf("%s\n", line.c_str());
  }
  if (const Monkey* m = app_.GetMonkey()) {
    std::printf("monkey: %lld presses (%lld on buttons) in %lld frames, seed %llu\n",
                static_cast<long long>(m->Presses()), static_cast<long long>(m->ButtonPresses()),
                static_cast<long long>(framesRun_), static_cast<unsigned long long>(app_.Seed()));
  }
  std::fflush(stdout);
  const bool broken = ReportBrokenInvariants();

  app_.Shutdown();
  int code = 0;
  if (!o.recordPath.empty()) {
    std::string error;
    if (!app_.SaveRecording(&error)) {
      std::fprintf(stderr, "brindle: cannot write the recording %s: %s\n", o.recordPath.c_str(), error.c_str());
      code = 1;
    }
  }
  if (!o.dumpStatePath.empty() && !WriteState()) code = 1;
  return broken ? 1 : code;
}

bool HeadlessRunner::ReportBrokenInvariants() const {
  const std::vector<std::string>& broken = app_.BrokenInvariants();
  if (broken.empty()) return false;
  std::fprintf(stderr, "brindle: invariants broken after frame %lld (seed %llu):\n",
               static_cast<long long>(framesRun_), static_cast<unsigned long long>(app_.Seed()));
  for (const std::string& rule : broken) std::fprintf(stderr, "  %s\n", rule.c_str());
  const AppOptions& o = app_.Options();
  std::string again = "brindle --headless --check-invariants --seed " + std::to_string(app_.Seed());
  again += " --level " + std::to_string(app_.StartLevel());
  if (o.monkeyFrames) again += " --monkey " + std::to_string(framesRun_);
  if (o.bot) again += " --bot";
  if (!o.replayPath.empty()) again = "brindle --headless --check-invariants --replay " + o.replayPath;
  std::fprintf(stderr, "brindle: run it again with: %s\n", again.c_str());
  return true;
}

bool HeadlessRunner::WriteState() const {
  std::string error;
  if (StateDump::WriteFile(app_, framesRun_, app_.Options().dumpStatePath, &error)) return true;
  std::fprintf(stderr, "brindle: cannot write the state file: %s\n", error.c_str());
  return false;
}

}  // namespace brindle

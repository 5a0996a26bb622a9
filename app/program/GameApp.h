#pragma once
// GameApp: the game as one program, shared by the window front end and the
// headless runner. Boot sets up the process (data directory, seed, assets,
// platform services, scenes) and loads scene 0; Frame runs one engine step;
// Shutdown makes the final durable save (once; later calls do nothing).
// One game per data folder: Boot takes the folder's lock before writing
// anything (a second copy is refused, LockedOut()); --replay and --monkey play
// in memory instead and never write the save. Output paths that name a
// device, pipe, socket, folder, link or one of the game's own files are refused.
// Boot refuses bad input (an unusable data directory, broken assets, a level
// outside the table) with one message in `error`; the caller exits 2.
// DebugCommands lists the designer's commands (label, action) for a debug menu.
// Scripted play goes through Pointer(): each Frame feeds the replay's events
// of that frame, lets the bot (--bot) look and tap, then steps the engine.
// Every game scene gets a LevelWatch, so Watch() tells how the level ends.
// --levels N adds the level sequence (it presses the panels' buttons) and the
// bot also uses and buys jokers when stuck; each frame the sequence looks
// first, then the jokers, then the bot, and a press by one makes the others
// wait that frame.
// --monkey FRAMES adds the random player (adverts drawn from the seed unless
// the advert flags are given); --check-invariants (implied by --monkey) checks
// the game's invariants after every Frame, BrokenInvariants() tells the first
// frame's findings. A frame that changes the record's level logs "level N
// reached with M coins" after it (the advance has saved the file by then).
// --replay FILE is read in Boot: its seed and level replace the flags' (a flag
// that contradicts the file is refused), and a bad file is refused; the
// script's screen size becomes the input's, and its prompts are shown the way
// the recorded run showed them. The recording notes the screen size at its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program/AppOptions.h"
#include "app/players/Bot.h"
#include "app/players/BotJokers.h"
#include "app/players/InputScript.h"
#include "app/players/LevelSequence.h"
#include "app/observers/LevelWatch.h"
#include "app/players/Monkey.h"
#include "app/program/PointerChannel.h"
#include "engine/top/Engine.h"
#include "engine/core/FileIO.h"
#include "game/General/GameView.h"
#include "game/General/Invariants.h"

namespace brindle {

class GameApp {
 public:
  GameApp();
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  bool Boot(const AppOptions& options, std::string* error);
  void Frame(double realSeconds);
  engine::Engine& GetEngine();
  void Shutdown();
  std::vector<std::pair<std::string, std::function<void()>>> DebugCommands();

  const AppOptions& Options() const { return options_; }
  bool IsBooted() const { return engine_ != nullptr; }
  /// The seed actually used (given or drawn from the clock).
  uint64_t Seed() const { return seed_; }

  /// This frame's read-only view of the game state, for every reader of it (the bot,
  /// the invariants, the state dump): built on first use, dropped at the start of each
  /// Frame and after its engine step.
  Brindle::FrameView& View() { return view_; }
  /// The door for scripted pointer events (bot, replay, recording).
  PointerChannel& Pointer() { return pointer_; }
  /// The watch of the live game scene, or nullptr before the first scene.
  LevelWatch* Watch() const { return watch_.Get(); }
  /// The bot, when --bot is given.
  const Bot* GetBot() const { return bot_.get(); }
  /// The level sequence, when --levels is given.
  LevelSequence* Levels() { return levels_.get(); }
  /// The bot's joker use, when --bot is given.
  const BotJokers* Jokers() const { return jokers_.get(); }
  /// The monkey, when --monkey is given.
  const Monkey* GetMonkey() const { return monkey_.get(); }
  /// The rules broken after the first frame that broke any (empty while all hold).
  const std::vector<std::string>& BrokenInvariants() const { return broken_; }
  /// The level the run started at.
  int StartLevel() const { return start_.level; }
  /// Frames run so far (the stamp of the next frame's pointer events).
  int64_t FrameIndex() const { return frame_; }
  /// The script read by --replay (empty events when not replaying).
  const InputScript& ReplayScript() const { return replay_; }
  /// --record: writes the seed, level, start record, frames run and every event so far.
  bool SaveRecording(std::string* error) const;

  /// True when Boot failed because another copy holds the data folder.
  bool LockedOut() const { return lockedOut_; }
  /// A replay without a frame count is over: its level ended, or kReplayTailFrames passed its last event.
  bool ReplayOver() const;
  static constexpr int64_t kReplayTailFrames = 600;
  static constexpr const char* kLogFileName = "brindle.log";
  /// The files the game keeps in its data folder (outputs may not name them).
  static std::vector<std::string> GameFileNames();

  /// --reset-data / --full-source: change the saved record and save it (durably).
  /// Needs only the process set-up of Boot, not a scene. False with `error` if the set-up fails.
  static bool RunDataCommand(const AppOptions& options, std::string* error);
  /// --gallery: the data directory (for the sound settings) and the assets, without the game.
  static bool SetUpGalleryProcess(const AppOptions& options, std::string* error);

 private:
  /// Data directory, seed and assets; shared by Boot and RunDataCommand.
  bool SetUpProcess(std::string* error);
  /// One game per data folder: takes the folder's lock (scripted runs play in memory instead).
  bool ClaimDataDir(const std::filesystem::path& dataDir, std::string* error);
  /// Reads --replay and takes its seed and level; false with `error`.
  bool ReadReplay(std::string* error);
  /// Adds a LevelWatch to the live scene when it has none.
  void WatchScene();

  AppOptions options_;
  uint64_t seed_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  bool shutDown_ = false;
  PointerChannel pointer_;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<BotJokers> jokers_;
  std::unique_ptr<LevelSequence> levels_;
  std::unique_ptr<Monkey> monkey_;
  bool checkInvariants_ = false;
  Brindle::InvariantMemory invariants_;
  Brindle::FrameView view_;
  std::vector<std::string> broken_;
  /// The record's level after the last frame, to log each advance once.
  int lastLevel_ = 0;
  engine::Ref<LevelWatch> watch_;
  int64_t frame_ = 0;
  InputScript replay_;
  /// What the recording says about the start: level, seed and record values.
  InputScript start_;
  engine::FolderLock lock_;
  bool lockedOut_ = false;
  std::string lockWarning_;
};

}  // namespace brindle

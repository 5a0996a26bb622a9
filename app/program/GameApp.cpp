#include "app/program/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/platform/Platform.h"
#include "app/program/Language.h"
#include "app/program/OutputPaths.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "engine/input/Input.h"
#include "game/Content/GameScenes.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/LevelDataSO.h"
#include "game/Slot/SlotManager.h"
#include "game/UI/UICoinEffect.h"

#if __has_include("engine/sdk/Sdk.h")
#include "engine/sdk/OfflineProvider.h"
#include "engine/sdk/Sdk.h"
#define BRINDLE_HAS_SDK 1
#endif
#if __has_include("game/Content/ContentLoader.h")
#include "game/Content/ContentLoader.h"
#define BRINDLE_HAS_CONTENT 1
#endif

namespace brindle {

GameApp::GameApp() = default;
GameApp::~GameApp() {
  // The engine (and its scene) goes before the assets that the scene links.
  engine_.reset();
  engine::Log::CloseFile();
  lock_.Release();
}

std::vector<std::string> GameApp::GameFileNames() {
  return {Brindle::SaveManager::kFileName, Brindle::SaveManager::kLastGoodFileName, kLogFileName,
          std::string(kLogFileName) + ".1", engine::FolderLock::kFileName,
#ifdef BRINDLE_HAS_SDK
          engine::sdk::OfflineProvider::kAccountFileName,
#endif
          "audio.json"};
}

bool GameApp::ClaimDataDir(const std::filesystem::path& dataDir, std::string* error) {
  lockedOut_ = false;
  // Runs by script play in memory: they neither write the save nor need the folder to themselves.
  if (!options_.replayPath.empty() || options_.monkeyFrames) {
    Brindle::SaveManager::KeepInMemory(options_.replayPath.empty());
    return true;
  }
  std::string why;
  switch (lock_.Take(dataDir, &why)) {
    case engine::FolderLock::Result::Taken:
      // Nobody else writes here now: what a killed writer left can go.
      engine::RemoveStaleTemporaries(dataDir, GameFileNames());
      return true;
    case engine::FolderLock::Result::HeldByAnother:
      lockedOut_ = true;
      if (error) {
        *error = "another copy of Brindle is already running with the data folder " + dataDir.string() +
                 "; this one exits without touching it (close the other, or choose another folder with --data-dir)";
      }
      return false;
    case engine::FolderLock::Result::Unavailable:
      lockWarning_ = why;
      return true;
  }
  return true;
}

bool GameApp::SetUpProcess(std::string* error) {
  if (!options_.dataDir.empty()) engine::Paths::SetDataDir(options_.dataDir);
  std::string dirError;
  const auto dataDir = engine::Paths::DataDir(&dirError);
  if (!dirError.empty()) {
    if (error) *error = dirError + " (choose another with --data-dir)";
    return false;
  }
  if (std::string problem = OutputPathsProblem(OutputFlags(options_), dataDir, GameFileNames(), options_.replayPath);
      !problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  // The texts and the player's language come first (they only read), so even a
  // second copy that must go tells the player why in their language.
  engine::Paths::SetAssetsDir(engine::Paths::AssetsDirOr(BRINDLE_ASSETS_DIR));
  std::string assetError;
  if (!engine::strings::Load(engine::Paths::AssetsDir() / "strings", &assetError)) {
    if (error) *error = assetError;
    return false;
  }
  ChooseLanguage(engine::strings::ParseCode(options_.lang), dataDir / kSettingsFileName);
  // The platform's word on the user's language: the browser's in a web page (the
  // desktop's is the environment the choice above has read already).
  UseBrowserLocale(platform::UserLocale());
  // The assets and what the flags ask of them are checked before the folder is
  // claimed too (reading only): a bad flag is a bad flag, whoever holds the folder.
  if (!Brindle::Assets::Load(engine::Paths::AssetsDir(), &assetError)) {
    if (error) *error = assetError;
    return false;
  }
  if (options_.level) {
    const int levels = static_cast<int>(Brindle::Assets::LevelData()->Levels.size());
    if (*options_.level > levels) {
      if (error) {
        *error = "--level " + std::to_string(*options_.level) + " is beyond the " + std::to_string(levels) +
                 " levels of the level table (use 1 to " + std::to_string(levels) + ")";
      }
      return false;
    }
  }
  // Before anything is written, the log included: a second copy leaves the folder as it found it.
  if (!ClaimDataDir(dataDir, error)) return false;
  engine::Log::OpenFile(dataDir / kLogFileName);
  if (!lockWarning_.empty()) {
    engine::Log::Warning("Playing without the data folder's lock (" + lockWarning_ +
                         "): nothing stops a second copy from using it");
  }
  // A folder the player did not choose is named once per process (console and log file).
  static bool noteShown = false;
  if (const std::string note = engine::Paths::DataDirNote(); !note.empty() && !noteShown) {
    noteShown = true;
    engine::Log::Warning("brindle: " + note);
  }

  seed_ = options_.seed ? *options_.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  engine::Random::Seed(seed_);

  return true;
}

bool GameApp::ReadReplay(std::string* error) {
  if (options_.replayPath.empty()) return true;
  if (!InputScript::Load(options_.replayPath, replay_, error)) return false;
  const std::string file = " of the replay file " + options_.replayPath;
  if (options_.seed && *options_.seed != replay_.seed) {
    if (error) {
      *error = "--seed " + std::to_string(*options_.seed) + " differs from the seed " + std::to_string(replay_.seed) +
               file + " (leave --seed out to replay)";
    }
    return false;
  }
  if (options_.level && *options_.level != replay_.level) {
    if (error) {
      *error = "--level " + std::to_string(*options_.level) + " differs from the level " +
               std::to_string(replay_.level) + file + " (leave --level out to replay)";
    }
    return false;
  }
  options_.seed = replay_.seed;
  options_.level = replay_.level;
  pointer_.Replay(replay_);
  return true;
}

bool GameApp::Boot(const AppOptions& options, std::string* error) {
  options_ = options;
  shutDown_ = false;
  if (!ReadReplay(error)) return false;
  if (!SetUpProcess(error)) return false;

#ifdef BRINDLE_HAS_CONTENT
  std::string contentError;
  if (!Brindle::ContentLoader::LoadTemplates(engine::Paths::AssetsDir(), &contentError) ||
      !Brindle::ContentLoader::LoadLayout(engine::Paths::AssetsDir(), &contentError)) {
    if (error) *error = contentError;
    return false;
  }
#endif

  engine_ = std::make_unique<engine::Engine>();
  // A replay's events are pixels of the recorded screen: headless keeps that size, a window sets its own.
  if (replay_.screen) engine::Input::SetScreenSize(*replay_.screen);

#ifdef BRINDLE_HAS_SDK
  engine::sdk::OfflineSettings sdk;
  if (!options_.login.empty()) sdk.login = options_.login;
  // --login answers the window's sign-in too, except in a recording or replay, whose taps on the prompt must land.
  const bool scripted = !options_.recordPath.empty() || !options_.replayPath.empty();
  sdk.loginAnswered = !options_.login.empty() && !scripted;
  if (!options_.login.empty() && scripted && !options_.headless) {
    engine::Log::Warning("brindle: --login is not used in a recorded or replayed window run: the sign-in prompt is "
                         "shown, as the replay must see it");
  }
  if (options_.complianceCode) sdk.complianceCode = *options_.complianceCode;
  if (options_.adSeconds) sdk.adSeconds = static_cast<float>(*options_.adSeconds);
  if (options_.noAds) sdk.adsAvailable = false;
  // A replay shows the prompts the way the recorded run did, so its taps on them land again.
  sdk.headless = options_.replayPath.empty() ? options_.headless : !replay_.promptsShown;
  if (options_.monkeyFrames && !options_.adSeconds && !options_.noAds && !options_.watchAds) {
    Monkey::ChooseAdverts(seed_, sdk);
  }
  engine::sdk::UseOfflineProvider(sdk);
#endif

  // --level N: the scene's start-up reads the save file, so the level goes there first.
  if (options_.level) {
    Brindle::GameData* data = Brindle::Assets::Data();
    Brindle::SaveManager::LoadData(data);
    data->levelCount = *options_.level;
    // A replay starts from the record the recorded run started from.
    if (replay_.totalMoney) data->totalMoney = static_cast<float>(*replay_.totalMoney);
    if (replay_.conveyorSpeed) data->conveyorSpeed = static_cast<float>(*replay_.conveyorSpeed);
    Brindle::SaveManager::SaveData(data, true);
  }

  Brindle::RegisterGameScenes(*engine_);
  engine_->LoadSceneNow(Brindle::kGameSceneIndex);
  engine::Log::Info("Brindle started (seed " + std::to_string(seed_) + ")");

  start_ = InputScript{};
  start_.seed = seed_;
  start_.promptsShown = options_.replayPath.empty() ? !options_.headless : replay_.promptsShown;
  if (const Brindle::GameData* data = Brindle::Assets::Data()) {
    start_.level = data->levelCount;
    start_.totalMoney = data->totalMoney;
    start_.conveyorSpeed = data->conveyorSpeed;
  }
  frame_ = 0;
  pointer_.Record(!options_.recordPath.empty());
  if (options_.bot) {
    bot_ = std::make_unique<Bot>(seed_, options_.botPace ? BotSettings::AtPace(*options_.botPace) : BotSettings{});
  }
  if (options_.bot && options_.botJokers) jokers_ = std::make_unique<BotJokers>();
  if (options_.levels) levels_ = std::make_unique<LevelSequence>(*options_.levels, options_.watchAds);
  if (options_.monkeyFrames) monkey_ = std::make_unique<Monkey>(seed_);
  checkInvariants_ = options_.checkInvariants || options_.monkeyFrames.has_value();
  invariants_ = {};
  broken_.clear();
  lastLevel_ = Brindle::Assets::Data() ? Brindle::Assets::Data()->levelCount : 0;
  WatchScene();
  return true;
}

void GameApp::WatchScene() {
  if (watch_ || !engine_ || !engine_->HasActiveScene()) return;
  watch_.Reset(&engine_->ActiveScene().CreateObject("LevelWatch").AddComponent<LevelWatch>());
}

void GameApp::Frame(double realSeconds) {
  if (!engine_) return;
  // A scene loaded at the end of the last frame needs its own watch.
  WatchScene();
  pointer_.BeginFrame(frame_);
  // Whatever changed the state since the last frame (a test, a debug command) is seen afresh.
  view_.Invalidate();
  // One finger: whoever presses this frame makes the others wait.
  bool pressed = levels_ && levels_->Tick(pointer_, watch_.Get());
  if (!pressed && jokers_) pressed = jokers_->Tick(pointer_, watch_.Get(), view_);
  if (!pressed && bot_) bot_->Tick(pointer_, view_);
  if (monkey_) monkey_->Tick(pointer_);
  engine_->Step(realSeconds);
  view_.Invalidate();
  ++frame_;
  if (checkInvariants_ && broken_.empty()) broken_ = Brindle::CheckInvariants(view_.Get(), invariants_);
  // A level advance saves the record within the frame; saying so afterwards lets a
  // crash test (or a person reading the log) know what the file must hold from now on;
  // the coins are written exactly, as a fractional count-up value may have been saved.
  if (const Brindle::GameData* data = Brindle::Assets::Data(); data && data->levelCount != lastLevel_) {
    if (lastLevel_ > 0) {
      char line[96];
      std::snprintf(line, sizeof line, "level %d reached with %.9g coins", data->levelCount,
                    static_cast<double>(data->totalMoney));
      engine::Log::Info(line);
    }
    lastLevel_ = data->levelCount;
  }
}

bool GameApp::ReplayOver() const {
  if (options_.replayPath.empty() || replay_.frames) return false;
  int64_t last = 0;
  for (const ScriptEvent& e : replay_.events) last = std::max(last, e.frame);
  if (frame_ > last + kReplayTailFrames) return true;
  const LevelWatch* watch = Watch();
  return frame_ > last && watch && watch->Outcome() != LevelOutcome::Playing;
}

bool GameApp::SaveRecording(std::string* error) const {
  InputScript script = start_;
  script.frames = frame_;
  script.screen = engine::Input::ScreenSize();
  script.events = pointer_.Recorded().events;
  return script.Save(options_.recordPath, error);
}

engine::Engine& GameApp::GetEngine() { return *engine_; }

void GameApp::Shutdown() {
  if (!engine_ || shutDown_) return;
  shutDown_ = true;
  Brindle::SaveManager::SaveData(Brindle::Assets::Data(), true);
}

std::vector<std::pair<std::string, std::function<void()>>> GameApp::DebugCommands() {
  std::vector<std::pair<std::string, std::function<void()>>> commands;
  commands.emplace_back("Reset data", [] {
    Brindle::GameData* data = Brindle::Assets::Data();
    if (!data) return;
    data->ResetData();
    Brindle::SaveManager::SaveData(data, true);
  });
  commands.emplace_back("Full source (10000 coins)", [] {
    Brindle::GameData* data = Brindle::Assets::Data();
    if (!data) return;
    data->FullSource();
    Brindle::SaveManager::SaveData(data, true);
  });
  commands.emplace_back("Restart level", [this] {
    if (engine_ && engine_->HasActiveScene()) engine_->LoadScene(engine_->ActiveScene().BuildIndex());
  });
  // The scene's own designer commands; each does nothing when its manager is absent.
  commands.emplace_back("Merge control", [] {
    if (Brindle::SlotManager* slots = Brindle::SlotManager::Instance()) slots->MergeControl();
  });
  commands.emplace_back("Count coins", [] {
    if (Brindle::UICoinEffect* effect = Brindle::UICoinEffect::Instance()) effect->CountCoins();
  });
  commands.emplace_back("Regenerate conveyor", [] {
    if (Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance()) belt->RegenerateConveyor();
  });
  commands.emplace_back("Reset conveyor", [] {
    if (Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance()) belt->ResetConveyor();
  });
  // English <-> Chinese, kept in the settings file (the settings panel's language row does the same).
  commands.emplace_back("Switch language (English / Chinese)", [] {
    const auto other = engine::strings::Current() == engine::strings::Language::Chinese
                           ? engine::strings::Language::English
                           : engine::strings::Language::Chinese;
    std::string why;
    if (!SwitchLanguage(other, &why)) engine::Log::Warning("brindle: language not kept: " + why);
  });
  return commands;
}

bool GameApp::RunDataCommand(const AppOptions& options, std::string* error) {
  GameApp app;
  app.options_ = options;
  if (!app.SetUpProcess(error)) return false;
  Brindle::GameData* data = Brindle::Assets::Data();
  if (options.resetData) {
    data->ResetData();
  } else if (options.fullSource) {
    Brindle::SaveManager::LoadData(data);  // keep the player's level and links
    data->FullSource();
  }
  if (!Brindle::SaveManager::SaveData(data, true)) {
    if (error) *error = "cannot write " + Brindle::SaveManager::FilePath().string() + " (see the log line above)";
    return false;
  }
  return true;
}

bool GameApp::SetUpGalleryProcess(const AppOptions& options, std::string* error) {
  GameApp app;
  app.options_ = options;
  return app.SetUpProcess(error);
}

}  // namespace brindle

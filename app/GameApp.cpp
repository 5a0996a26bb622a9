/*
 * Brings the game up from a set of options, runs it frame by frame and saves its record at the
 * end. Boot takes in a replay, sets up the process, puts the starting record into the save file
 * and only then loads the scene. Frame lets the built-in players work the shared pointer before
 * the engine step, then checks the invariants and looks for a level change. Paths, log, random
 * generator and game data are shared by the whole process, which is why RunDataCommand can do its
 * work with a short-lived GameApp that has no engine.
 */
#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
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
#include "engine/sdk/Sdk.h"
#define BRINDLE_HAS_SDK 1
#endif
#if __has_include("game/Content/ContentLoader.h")
#include "game/Content/ContentLoader.h"
#define BRINDLE_HAS_CONTENT 1
#endif

namespace brindle {

GameApp::GameApp() = default;
// Does not save. A caller that wants the record kept calls Shutdown first, while engine_ still
// exists.
GameApp::~GameApp() {
  // The engine (and its scene) goes before the assets that the scene links.
  engine_.reset();
  // Closed last, so that a line logged while the engine goes down can still reach the file.
  engine::Log::CloseFile();
}

// The order matters: the data directory is chosen before the log opens inside it, and the assets
// are loaded before --level is held against the level table.
bool GameApp::SetUpProcess(std::string* error) {
  if (!options_.dataDir.empty()) engine::Paths::SetDataDir(options_.dataDir);
  std::string dirError;
  const auto dataDir = engine::Paths::DataDir(&dirError);
  // DataDir reports trouble through the string, not through its return value; an empty string
  // means the directory can be used.
  if (!dirError.empty()) {
    if (error) *error = dirError + " (choose another with --data-dir)";
    return false;
  }
  engine::Log::OpenFile(dataDir / "brindle.log");
  // Only the plain relative "assets" is swapped for the directory built into the program; any
  // other setting is kept.
  if (engine::Paths::AssetsDir() == std::filesystem::path("assets")) engine::Paths::SetAssetsDir(BRINDLE_ASSETS_DIR);

  // A given seed wins, 0 included, since the test is whether the option is set. Otherwise two
  // clocks are mixed. The number used is kept because it goes into the log and the recording, from
  // which a run can be repeated.
  seed_ = options_.seed ? *options_.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  engine::Random::Seed(seed_);

  std::string assetError;
  if (!Brindle::Assets::Load(engine::Paths::AssetsDir(), &assetError)) {
    if (error) *error = assetError;
    return false;
  }
  // The parser can only refuse levels below 1 or absurdly high; the real upper end is known once
  // the table is loaded. With 30 levels, 30 passes and 31 is refused, before Boot could write it
  // to the save file.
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
  return true;
}

// Has to run before SetUpProcess, which seeds the generator from options_.seed. Without a replay
// path it changes nothing and succeeds.
bool GameApp::ReadReplay(std::string* error) {
  if (options_.replayPath.empty()) return true;
  if (!InputScript::Load(options_.replayPath, replay_, error)) return false;
  const std::string file = " of the replay file " + options_.replayPath;
  // Repeating the recorded seed is fine; only a different one is refused, as the taps would then
  // meet another deal.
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
  // From here on a replay looks like a run given --seed and --level: the level is checked against
  // the table and written to the save file like any other.
  options_.seed = replay_.seed;
  options_.level = replay_.level;
  pointer_.Replay(replay_);
  return true;
}

// Each refusal returns before engine_ is made, so a fresh GameApp stays unbooted after a failed
// Boot.
bool GameApp::Boot(const AppOptions& options, std::string* error) {
  options_ = options;
  shutDown_ = false;
  if (!ReadReplay(error)) return false;
  if (!SetUpProcess(error)) return false;

#ifdef BRINDLE_HAS_CONTENT
  // The layout is not tried when the templates fail, so contentError tells of the first failure.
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
  if (options_.complianceCode) sdk.complianceCode = *options_.complianceCode;
  if (options_.adSeconds) sdk.adSeconds = static_cast<float>(*options_.adSeconds);
  if (options_.noAds) sdk.adsAvailable = false;
  // A replay shows the prompts the way the recorded run did, so its taps on them land again.
  sdk.headless = options_.replayPath.empty() ? options_.headless : !replay_.promptsShown;
  // The monkey picks the advert behaviour only when no advert option was given; an explicit choice
  // is left alone.
  if (options_.monkeyFrames && !options_.adSeconds && !options_.noAds && !options_.watchAds) {
    Monkey::ChooseAdverts(seed_, sdk);
  }
  engine::sdk::UseOfflineProvider(sdk);
#endif

  // --level N: the scene's start-up reads the save file, so the level goes there first.
  if (options_.level) {
    // Loading first keeps the rest of the saved record: only the level changes, and for a replay
    // the coins and belt speed it carries.
    Brindle::GameData* data = Brindle::Assets::Data();
    Brindle::SaveManager::LoadData(data);
    data->levelCount = *options_.level;
    // A replay starts from the record the recorded run started from.
    if (replay_.totalMoney) data->totalMoney = static_cast<float>(*replay_.totalMoney);
    if (replay_.conveyorSpeed) data->conveyorSpeed = static_cast<float>(*replay_.conveyorSpeed);
    Brindle::SaveManager::SaveData(data, true);
  }

  // Registered first, because the load that follows names its scene only by index.
  Brindle::RegisterGameScenes(*engine_);
  engine_->LoadSceneNow(Brindle::kGameSceneIndex);
  engine::Log::Info("Brindle started (seed " + std::to_string(seed_) + ")");

  // Taken after the scene has started and before any frame, since play changes the record.
  // SaveRecording later builds the script on this snapshot.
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
  // has_value, not the number, decides: --monkey 0 turns the checks on as well.
  checkInvariants_ = options_.checkInvariants || options_.monkeyFrames.has_value();
  invariants_ = {};
  broken_.clear();
  // Starting from the current level keeps the first frame from logging a level change; 0 means no
  // level is known yet.
  lastLevel_ = Brindle::Assets::Data() ? Brindle::Assets::Data()->levelCount : 0;
  WatchScene();
  return true;
}

// Does nothing while watch_ still holds a watch, so it can be called before each frame. Without an
// engine or an active scene it leaves the work to a later call.
void GameApp::WatchScene() {
  if (watch_ || !engine_ || !engine_->HasActiveScene()) return;
  watch_.Reset(&engine_->ActiveScene().CreateObject("LevelWatch").AddComponent<LevelWatch>());
}

void GameApp::Frame(double realSeconds) {
  if (!engine_) return;
  // A scene loaded at the end of the last frame needs its own watch.
  WatchScene();
  pointer_.BeginFrame(frame_);
  // One finger: whoever presses this frame makes the others wait.
  bool pressed = levels_ && levels_->Tick(pointer_, watch_.Get());
  // The order is level sequence, jokers, bot: when the sequence presses a panel button, neither of
  // the others gets a turn in this frame.
  if (!pressed && jokers_) pressed = jokers_->Tick(pointer_, watch_.Get());
  if (!pressed && bot_) bot_->Tick(pointer_);
  // The monkey stands outside that order and ticks whether or not another player pressed.
  if (monkey_) monkey_->Tick(pointer_);
  engine_->Step(realSeconds);
  // Counted after the step, so the first frame is number 0 and, after 60 steps, frame_ is the 60
  // that SaveRecording stores as the length.
  ++frame_;
  // Once a broken rule is found the checks stop, so broken_ keeps the first finding and later
  // frames cannot overwrite it.
  if (checkInvariants_ && broken_.empty()) broken_ = Brindle::CheckInvariants(invariants_);
  // A level advance saves the record within the frame; saying so afterwards lets a
  // crash test (or a person reading the log) know what the file must hold from now on;
  // the coins are written exactly, as a fractional count-up value may have been saved.
  if (const Brindle::GameData* data = Brindle::Assets::Data(); data && data->levelCount != lastLevel_) {
    // With 0 as the last level there was no known level to advance from, so the new one is only
    // remembered.
    if (lastLevel_ > 0) {
      // Nine significant digits are enough to get the same float back from the text.
      char line[96];
      std::snprintf(line, sizeof line, "level %d reached with %.9g coins", data->levelCount,
                    static_cast<double>(data->totalMoney));
      engine::Log::Info(line);
    }
    lastLevel_ = data->levelCount;
  }
}

// Joins the snapshot from Boot with what is known only at the end: the frame count, the screen
// size and the recorded events.
bool GameApp::SaveRecording(std::string* error) const {
  InputScript script = start_;
  script.frames = frame_;
  script.screen = engine::Input::ScreenSize();
  script.events = pointer_.Recorded().events;
  return script.Save(options_.recordPath, error);
}

// Call only after a successful Boot; there is no engine to refer to before that.
engine::Engine& GameApp::GetEngine() { return *engine_; }

void GameApp::Shutdown() {
  // An app that was never booted must not write over the save file. Boot clears shutDown_, so a
  // second run gets its own final save.
  if (!engine_ || shutDown_) return;
  shutDown_ = true;
  Brindle::SaveManager::SaveData(Brindle::Assets::Data(), true);
}

// The actions look up the data or manager when they run, not when the list is made. "Restart
// level" holds `this`, so the list must not outlive the GameApp.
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
  return commands;
}

// Works without a scene, so nothing else changes the record between the command and its save. The
// local app's destructor closes the log on each way out.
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
  // The save is the whole job here, so its failure is the command's failure.
  if (!Brindle::SaveManager::SaveData(data, true)) {
    if (error) *error = "cannot write " + Brindle::SaveManager::FilePath().string() + " (see the log line above)";
    return false;
  }
  return true;
}

}  // namespace brindle

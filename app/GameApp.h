#pragma once
// GameApp: the game as one program, shared by the window front end and the
// headless runner. Boot sets up the process (data directory, seed, assets,
// platform services, scenes) and loads scene 0; Frame runs one engine step;
// Shutdown makes the final durable save (once; later calls do nothing).
// Boot refuses bad input (an unusable data directory, broken assets, a level
// outside the table) with one message in `error`; the caller exits 2.
// DebugCommands lists the designer's commands (label, action) for a debug menu.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppOptions.h"
#include "engine/core/Engine.h"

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

  /// --reset-data / --full-source: change the saved record and save it (durably).
  /// Needs only the process set-up of Boot, not a scene. False with `error` if the set-up fails.
  static bool RunDataCommand(const AppOptions& options, std::string* error);

 private:
  /// Data directory, seed and assets; shared by Boot and RunDataCommand.
  bool SetUpProcess(std::string* error);

  AppOptions options_;
  uint64_t seed_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  bool shutDown_ = false;
};

}  // namespace brindle

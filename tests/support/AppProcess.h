#pragma once
// AppProcess: fresh process state for tests that boot a brindle::GameApp in
// process (it builds its own engine, so such tests hold none themselves).
// Begin() empties the bus, pools, singleton caches, save session, UI caches,
// kept layout, SDK and log,
// makes the next first scene show the login overlay as a new process would, and
// returns a new empty temporary folder; End() drops the assets and removes it.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/UiSystem.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/LoginScene/LoginOverlay.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/Manager/SaveManager.h"

namespace testsupport {

inline void ResetAppProcessState() {
  engine::Log::ClearMemory();
  engine::Paths::Reset();
  engine::sdk::ResetForTests();
  Brindle::EventManager::ResetForTests();
  Brindle::ObjectPool::ResetForTests();
  Brindle::InstanceCaches::ResetAll();
  Brindle::SaveManager::ResetForTests();
  engine::ui::ResetForTests();
  Brindle::ContentLoader::Reset();
  engine::strings::Reset();
  ::ResetLoginOverlayForTests(false);
}

inline std::filesystem::path BeginAppTest(const std::string& prefix) {
  engine::Log::SetConsole(false);
  ResetAppProcessState();
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void EndAppTest(const std::filesystem::path& dir) {
  ResetAppProcessState();
  Brindle::Assets::Unload();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace testsupport

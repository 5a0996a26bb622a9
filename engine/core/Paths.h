#pragma once
// Paths: where the game keeps its files.
// The persistent data directory is, in order of preference: the one set with
// SetDataDir (the --data-dir flag), $BRINDLE_DATA_DIR, $XDG_DATA_HOME/brindle,
// ~/.local/share/brindle. DataDir() creates it when missing.
#include <filesystem>
#include <string>

namespace engine {

class Paths {
 public:
  static void SetDataDir(const std::filesystem::path& dir);
  /// The data directory, created if missing. On failure returns the path
  /// anyway and `error` (if given) says why.
  static std::filesystem::path DataDir(std::string* error = nullptr);
  /// The directory of the authored assets (set at start-up).
  static void SetAssetsDir(const std::filesystem::path& dir);
  static std::filesystem::path AssetsDir();
  /// Forgets overrides (tests).
  static void Reset();
  /// Changes whenever SetDataDir or Reset is called, so callers may keep a
  /// path built from DataDir() until it does.
  static unsigned Version();
};

}  // namespace engine

#pragma once
// Paths: where the game keeps its files.
// The persistent data directory is, in order of preference: the one set with
// SetDataDir (the --data-dir flag), $BRINDLE_DATA_DIR, $XDG_DATA_HOME/brindle,
// $HOME/.local/share/brindle; with HOME unset, the account's home directory
// from the user database in its place; only when that is unknown too,
// brindle-data in the current folder. DataDir() creates it when missing, and
// DataDirNote() says when the last two fallbacks chose it, for the player.
// The assets directory is the one set with SetAssetsDir, else $BRINDLE_ASSETS_DIR
// (a designer's copy of the assets, say with another level table), else the
// build's own (see AssetsDirOr).
#include <filesystem>
#include <string>

namespace engine {

class Paths {
 public:
  static void SetDataDir(const std::filesystem::path& dir);
  /// The data directory, created if missing. On failure returns the path
  /// anyway and `error` (if given) says why.
  static std::filesystem::path DataDir(std::string* error = nullptr);
  /// One sentence when HOME is unset and the data directory was chosen without
  /// it (naming the folder and how to pick another); empty otherwise.
  static std::string DataDirNote();
  /// The directory of the authored assets (set at start-up).
  static void SetAssetsDir(const std::filesystem::path& dir);
  static std::filesystem::path AssetsDir();
  /// The set assets directory; when none was set, $BRINDLE_ASSETS_DIR if it names
  /// one, else `builtIn` (the build's assets).
  static std::filesystem::path AssetsDirOr(const std::filesystem::path& builtIn);
  /// Forgets overrides (tests).
  static void Reset();
  /// Changes whenever SetDataDir or Reset is called, so callers may keep a
  /// path built from DataDir() until it does.
  static unsigned Version();
};

}  // namespace engine

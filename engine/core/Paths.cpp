/*
 * Works out the data and assets folders from overrides, environment variables and fallbacks. The
 * data folder is resolved afresh on each call, so a changed variable takes effect at once, but
 * only SetDataDir and Reset advance the version number. DataDir and DataDirNote share one
 * resolver, so the note describes the folder really chosen.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace engine {

namespace {
std::filesystem::path g_dataDir;
std::filesystem::path g_assetsDir;
unsigned g_version = 1;

enum class DataDirSource { Chosen, Home, AccountHome, CurrentFolder };

// The account's home directory from the user database, or empty.
std::filesystem::path AccountHome() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  // An account without an entry gives null here. The returned path copies the text, since getpwuid
  // may reuse its storage on a later call.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
#endif
  return {};
}

std::filesystem::path ResolveDataDir(DataDirSource* source = nullptr) {
  DataDirSource ignored;
  DataDirSource& from = source ? *source : ignored;
  // Set ahead of the checks it covers: the override and both variables below count as Chosen, even
  // when HOME is unset.
  from = DataDirSource::Chosen;
  if (!g_dataDir.empty()) return g_dataDir;
  // A variable set to an empty string counts as unset, here and in the checks below.
  if (const char* d = std::getenv("BRINDLE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "brindle";
  from = DataDirSource::Home;
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "brindle";
  if (std::filesystem::path home = AccountHome(); !home.empty()) {
    from = DataDirSource::AccountHome;
    return home / ".local" / "share" / "brindle";
  }
  from = DataDirSource::CurrentFolder;
  std::error_code ec;
  // If the current folder cannot be read, this overload gives an empty path instead of throwing,
  // and the result is the relative path brindle-data.
  return std::filesystem::current_path(ec) / "brindle-data";
}
}  // namespace

void Paths::SetDataDir(const std::filesystem::path& dir) {
  g_dataDir = dir;
  ++g_version;
}

unsigned Paths::Version() { return g_version; }

std::filesystem::path Paths::DataDir(std::string* error) {
  std::filesystem::path dir = ResolveDataDir();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    // Missing parent folders are made too. The call sets ec anew, so only its own failure is
    // reported.
    std::filesystem::create_directories(dir, ec);
    if (ec && error) *error = "cannot create the data directory " + dir.string() + ": " + ec.message();
  }
  return dir;
}

std::string Paths::DataDirNote() {
  DataDirSource source;
  const std::filesystem::path dir = ResolveDataDir(&source);
  switch (source) {
    case DataDirSource::AccountHome:
      return "HOME is not set; the save and settings are kept in " + dir.string() +
             ", under your account's home folder (choose another with --data-dir)";
    case DataDirSource::CurrentFolder:
      return "HOME is not set and your account has no home folder; the save and settings are kept in " +
             dir.string() + ", in the current folder (choose another with --data-dir)";
    // Chosen and Home need no note.
    default: return {};
  }
}

void Paths::SetAssetsDir(const std::filesystem::path& dir) { g_assetsDir = dir; }

std::filesystem::path Paths::AssetsDir() { return g_assetsDir.empty() ? std::filesystem::path("assets") : g_assetsDir; }

std::filesystem::path Paths::AssetsDirOr(const std::filesystem::path& builtIn) {
  if (!g_assetsDir.empty()) return g_assetsDir;
  if (const char* d = std::getenv("BRINDLE_ASSETS_DIR"); d && *d) return d;
  return builtIn;
}

void Paths::Reset() {
  // Advances even if no override was set, so callers rebuild any path they kept.
  ++g_version;
  g_dataDir.clear();
  g_assetsDir.clear();
}

}  // namespace engine

#include "engine/core/Paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path g_dataDir;
std::filesystem::path g_assetsDir;
unsigned g_version = 1;

std::filesystem::path ResolveDataDir() {
  if (!g_dataDir.empty()) return g_dataDir;
  if (const char* d = std::getenv("BRINDLE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "brindle";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local" / "share" / "brindle";
  return std::filesystem::current_path() / "brindle-data";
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
    std::filesystem::create_directories(dir, ec);
    if (ec && error) *error = "cannot create the data directory " + dir.string() + ": " + ec.message();
  }
  return dir;
}

void Paths::SetAssetsDir(const std::filesystem::path& dir) { g_assetsDir = dir; }

std::filesystem::path Paths::AssetsDir() { return g_assetsDir.empty() ? std::filesystem::path("assets") : g_assetsDir; }

void Paths::Reset() {
  ++g_version;
  g_dataDir.clear();
  g_assetsDir.clear();
}

}  // namespace engine

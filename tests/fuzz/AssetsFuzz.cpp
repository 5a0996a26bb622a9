// Fuzzes the data-asset loader: a copy of the shipped data/ directory with one
// of its files (chosen by the first byte) replaced by the rest of the input,
// loaded by Assets::Load. It loads, or refuses with one message naming the
// file; a table it accepts is usable (every level inside it can be read).
#include <array>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/SO/LevelDataSO.h"

namespace {

constexpr std::array<const char*, 9> kFiles = {
    "GameData.json",   "LevelDataSO.json", "BaggageSO.json",
    "AISO.json",       "ParticleSO.json",  "JokerData/BackJokerDataSO.json",
    "JokerData/HintJokerDataSO.json", "JokerData/ShuffleJokerDataSO.json", "JokerData/TimeJokerDataSO.json"};

std::filesystem::path AssetsCopy() { return brindle::fuzz::ScratchDir() / "assets"; }

void Restore(const char* file) {
  std::error_code ec;
  std::filesystem::copy_file(std::filesystem::path(BRINDLE_ASSETS_DIR) / "data" / file, AssetsCopy() / "data" / file,
                             std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  std::error_code ec;
  std::filesystem::create_directories(AssetsCopy() / "data" / "JokerData", ec);
  for (const char* file : kFiles) Restore(file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  if (size == 0) return 0;
  const char* file = kFiles[data[0] % kFiles.size()];
  brindle::fuzz::WriteInput(AssetsCopy() / "data" / file, data + 1, size - 1);
  std::string error;
  // A refused load keeps what was loaded before; start each input from nothing.
  Brindle::Assets::Unload();
  const bool ok = Brindle::Assets::Load(AssetsCopy(), &error);
  if (!ok) {
    Require(!error.empty(), "a refusal says why");
    Require(!Brindle::Assets::IsLoaded(), "a refused load leaves the store empty");
  } else {
    const Brindle::LevelDataSO* table = Brindle::Assets::LevelData();
    Require(table != nullptr && Brindle::Assets::Data() != nullptr, "an accepted load has its tables");
    for (const auto& level : table->Levels) {
      for (const auto& group : level.LevelStickmanProperty) Require(group.StickManCount >= 0, "counts not negative");
    }
  }
  Restore(file);
  return 0;
}

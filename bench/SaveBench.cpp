// One periodic save of the game record: serialise, then atomically replace the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"

namespace {

struct SaveSetUp {
  std::filesystem::path dir;
  bool ok = false;
  SaveSetUp() {
    engine::Log::SetConsole(false);
    dir = std::filesystem::temp_directory_path() / ("brindle-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetDataDir(dir);
    std::string error;
    ok = Brindle::Assets::Load(BRINDLE_ASSETS_DIR, &error);
    if (!ok) engine::Log::Error(error);
  }
  ~SaveSetUp() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::Paths::Reset();
  }
};

/// The loaded record, or null once the run is marked skipped.
Brindle::GameData* Record(const SaveSetUp& setUp, benchmark::State& state) {
  if (!setUp.ok) {
    state.SkipWithError("assets did not load");
    return nullptr;
  }
  return Brindle::Assets::Data();
}

void BM_SaveSerialise(benchmark::State& state) {
  SaveSetUp setUp;
  Brindle::GameData* record = Record(setUp, state);
  if (!record) return;
  Brindle::GameData& data = *record;
  for (auto _ : state) {
    data.totalMoney += 1.0f;
    benchmark::DoNotOptimize(Brindle::SaveManager::Serialize(data));
  }
}
BENCHMARK(BM_SaveSerialise);

// The same text through a JSON tree and its writer: what the periodic save would cost
// without the direct text writer.
void BM_SaveSerialiseThroughJson(benchmark::State& state) {
  SaveSetUp setUp;
  Brindle::GameData* record = Record(setUp, state);
  if (!record) return;
  Brindle::GameData& data = *record;
  for (auto _ : state) {
    data.totalMoney += 1.0f;
    benchmark::DoNotOptimize(engine::DumpJson(Brindle::SaveManager::ToJson(data)));
  }
}
BENCHMARK(BM_SaveSerialiseThroughJson);

void BM_PeriodicSave(benchmark::State& state) {
  SaveSetUp setUp;
  Brindle::GameData* record = Record(setUp, state);
  if (!record) return;
  Brindle::GameData& data = *record;
  for (auto _ : state) {
    data.totalMoney += 1.0f;
    if (!Brindle::SaveManager::SaveData(&data)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_PeriodicSave);

// Most periodic saves find the record as the file last received it: a stat and a small read, no write.
void BM_PeriodicSaveUnchanged(benchmark::State& state) {
  SaveSetUp setUp;
  Brindle::GameData* record = Record(setUp, state);
  if (!record) return;
  Brindle::GameData& data = *record;
  Brindle::SaveManager::SaveData(&data);
  for (auto _ : state) {
    if (!Brindle::SaveManager::SaveData(&data)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_PeriodicSaveUnchanged);

void BM_DurableSave(benchmark::State& state) {
  SaveSetUp setUp;
  Brindle::GameData* record = Record(setUp, state);
  if (!record) return;
  Brindle::GameData& data = *record;
  for (auto _ : state) {
    data.totalMoney += 1.0f;
    Brindle::SaveManager::SaveData(&data, true);
  }
}
BENCHMARK(BM_DurableSave)->Iterations(200);

}  // namespace

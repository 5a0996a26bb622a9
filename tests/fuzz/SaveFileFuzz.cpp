// Fuzzes the save-file loader: any bytes as GameData.txt, read by
// SaveManager::LoadData as at start-up. The record must stay usable: a level
// inside the table, finite non-negative coins, a finite belt speed, every link
// set, and a save of it must parse again.
#include <cmath>
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"

namespace {

Brindle::GameData g_pristine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  engine::Paths::SetDataDir(brindle::fuzz::ScratchDir());
  std::string error;
  brindle::fuzz::Require(Brindle::Assets::Load(BRINDLE_ASSETS_DIR, &error), "the shipped assets load");
  const Brindle::GameData& d = *Brindle::Assets::Data();
  g_pristine.totalMoney = d.totalMoney;
  g_pristine.levelCount = d.levelCount;
  g_pristine.winMoney = d.winMoney;
  g_pristine.conveyorSpeed = d.conveyorSpeed;
  g_pristine.AllJokerButtonSO = d.AllJokerButtonSO;
  g_pristine.AllSo = d.AllSo;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  Brindle::GameData& d = *Brindle::Assets::Data();
  d.totalMoney = g_pristine.totalMoney;
  d.levelCount = g_pristine.levelCount;
  d.winMoney = g_pristine.winMoney;
  d.conveyorSpeed = g_pristine.conveyorSpeed;
  d.AllJokerButtonSO = g_pristine.AllJokerButtonSO;
  d.AllSo = g_pristine.AllSo;
  engine::Log::ClearMemory();
  // Each input meets a folder holding only itself: no last good copy, no file kept aside by an earlier one.
  {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(brindle::fuzz::ScratchDir(), ec)) {
      if (e.path().filename().string().rfind("GameData.", 0) == 0) fs::remove(e.path(), ec);
    }
  }

  brindle::fuzz::WriteInput(Brindle::SaveManager::FilePath(), data, size);
  Brindle::SaveManager::LoadData(&d);

  const int levels = static_cast<int>(d.AllSo.LevelDataSO ? d.AllSo.LevelDataSO->Levels.size() : 0);
  Require(d.levelCount >= 1 && d.levelCount <= levels, "levelCount inside the level table");
  Require(std::isfinite(d.totalMoney) && d.totalMoney >= 0.0f, "finite coins, not below zero");
  Require(std::isfinite(d.winMoney) && std::isfinite(d.conveyorSpeed), "finite reward and belt speed");
  Require(d.AllSo.AISO && d.AllSo.BaggageSO && d.AllSo.LevelDataSO && d.AllSo.ParticleSO, "table links set");
  Require(d.AllJokerButtonSO.BackJokerDataSO && d.AllJokerButtonSO.HintJokerDataSO &&
              d.AllJokerButtonSO.ShuffleJokerDataSO && d.AllJokerButtonSO.TimeJokerDataSO,
          "joker links set");
  for (const Brindle::JokerDataSO* joker :
       {d.AllJokerButtonSO.BackJokerDataSO, d.AllJokerButtonSO.HintJokerDataSO, d.AllJokerButtonSO.ShuffleJokerDataSO,
        d.AllJokerButtonSO.TimeJokerDataSO}) {
    Require(joker->JokerCount() >= 0 && joker->PriceLevel() >= 0 &&
                joker->PriceLevel() < static_cast<int>(joker->PriceList.size()),
            "joker counts not below zero, price levels inside their lists");
  }
  Require(engine::ParseJson(Brindle::SaveManager::Serialize(d)).has_value(), "the next save parses");
  return 0;
}

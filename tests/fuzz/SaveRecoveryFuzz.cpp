// Fuzzes the save file's recovery: any bytes as GameData.txt beside the last
// good copy of a player's record (level 6, 450 coins). The record must come
// out as that copy, unless the bytes are themselves a whole save (then it is
// what they say, members it lacks keeping the record's values); a file kept
// aside holds exactly the bytes it was given.
#include <cmath>
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"

namespace {

Brindle::GameData g_pristine;

void Reset(Brindle::GameData& d) {
  d.totalMoney = g_pristine.totalMoney;
  d.levelCount = g_pristine.levelCount;
  d.winMoney = g_pristine.winMoney;
  d.conveyorSpeed = g_pristine.conveyorSpeed;
  d.AllJokerButtonSO = g_pristine.AllJokerButtonSO;
  d.AllSo = g_pristine.AllSo;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  engine::Paths::SetDataDir(brindle::fuzz::ScratchDir());
  std::string error;
  brindle::fuzz::Require(Brindle::Assets::Load(BRINDLE_ASSETS_DIR, &error), "the shipped assets load");
  Brindle::GameData& d = *Brindle::Assets::Data();
  g_pristine.totalMoney = d.totalMoney;
  g_pristine.levelCount = d.levelCount;
  g_pristine.winMoney = d.winMoney;
  g_pristine.conveyorSpeed = d.conveyorSpeed;
  g_pristine.AllJokerButtonSO = d.AllJokerButtonSO;
  g_pristine.AllSo = d.AllSo;
  // The player's progress, saved at a level advance: the file and its last good copy.
  d.levelCount = 6;
  d.totalMoney = 450.0f;
  brindle::fuzz::Require(Brindle::SaveManager::SaveData(&d, true), "the last good copy is written");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brindle::fuzz::Require;
  namespace fs = std::filesystem;
  Brindle::GameData& d = *Brindle::Assets::Data();
  Reset(d);
  engine::Log::ClearMemory();
  const fs::path dir = brindle::fuzz::ScratchDir();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().filename().string().rfind("GameData.txt.damaged-", 0) == 0) fs::remove(e.path(), ec);
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  brindle::fuzz::WriteInput(Brindle::SaveManager::FilePath(), data, size);
  Brindle::SaveManager::LoadData(&d);

  if (!(d.levelCount == 6 && d.totalMoney == 450.0f)) {
    // Taken as written: each member the file has, and the record's own value for one it lacks
    // (an older game's file); anything else would be progress lost.
    auto json = engine::ParseJson(bytes, nullptr, 16);
    Require(json && json->is_object() && json->value("levelCount", g_pristine.levelCount) == d.levelCount &&
                static_cast<float>(json->value("totalMoney", static_cast<double>(g_pristine.totalMoney))) ==
                    d.totalMoney,
            "the player's record, or what a whole file says");
  }
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().filename().string().rfind("GameData.txt.damaged-", 0) == 0) {
      Require(engine::ReadFile(e.path()).value_or("") == bytes, "a kept file holds the bytes it was given");
    }
  }
  Require(std::isfinite(d.totalMoney) && d.totalMoney >= 0.0f, "finite coins, not below zero");
  return 0;
}

#pragma once
// Shared fixture of the SDK tests: a fresh engine with an empty live scene, a
// temporary data directory, a muted log, the English string table and a fresh
// SDK (offline provider, not initialised). Registration values are fakes of the right form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"
#include "engine/sdk/Sdk.h"

namespace sdktest {

inline constexpr const char* kFakeClientId = "abcdefghij01234567";
inline constexpr const char* kFakeClientToken = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789AbCd";

class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearMemory();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dataDir = std::filesystem::temp_directory_path() /
              ("brindle-sdk-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Paths::SetDataDir(dataDir);
    // The platform's screens show the English string table.
    engine::strings::Reset();
    std::string error;
    ASSERT_TRUE(engine::strings::Load(std::filesystem::path(BRINDLE_ASSETS_DIR) / "strings", &error)) << error;
    StartEngine();
    engine::sdk::ResetForTests();
  }

  void TearDown() override {
    engine::sdk::ResetForTests();
    engine_.reset();
    engine::Paths::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  /// A fresh engine (the previous one goes first), with an empty live scene.
  void StartEngine() {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->RegisterScene(0, "Test", [](engine::Scene&) {});
    engine_->LoadSceneNow(0);
  }
  void StopEngine() { engine_.reset(); }
  engine::Engine& Eng() { return *engine_; }
  void Frames(int n) { engine_->RunFrames(n); }
  /// Frames covering `seconds` of real time at 1/60 s each.
  void RealSeconds(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  static engine::sdk::StartupSettings FakeRegistration() {
    engine::sdk::StartupSettings s;
    s.clientId = kFakeClientId;
    s.clientToken = kFakeClientToken;
    return s;
  }
  static bool InitialiseOffline() { return engine::sdk::Initialise(engine::sdk::StartupSettings{}, {}); }

  std::filesystem::path dataDir;

 private:
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace sdktest

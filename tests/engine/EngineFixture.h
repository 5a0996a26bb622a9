#pragma once
// The engine tests' fixture: a fresh engine per test, the log kept off the
// console and cleared, and (unless a test asks for a bare engine) an empty
// scene loaded at build index 0. Fixtures that need more call SetUp and
// TearDown of this one first and last.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/top/Engine.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
 protected:
  /// `withEmptyScene` false leaves the engine with no scene loaded.
  explicit EngineFixture(bool withEmptyScene = true) : withEmptyScene_(withEmptyScene) {}

  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearMemory();
    engine = std::make_unique<engine::Engine>();
    if (withEmptyScene_) {
      engine->RegisterScene(0, "Test", [](engine::Scene&) {});
      engine->LoadSceneNow(0);
    }
  }
  void TearDown() override { engine.reset(); }

  std::unique_ptr<engine::Engine> engine;

 private:
  bool withEmptyScene_;
};

}  // namespace testsupport

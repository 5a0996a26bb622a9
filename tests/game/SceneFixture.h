#pragma once
// SceneFixture: a GameFixture that also loads the authored templates and scene
// layout from assets/, so LoadGame() builds the real game scene.
#include "GameFixture.h"
#include "game/Content/ContentLoader.h"

namespace Brindle::testing {

class SceneFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ContentLoader::Reset();
    std::string error;
    ASSERT_TRUE(ContentLoader::LoadTemplates(BRINDLE_ASSETS_DIR, &error)) << error;
    ASSERT_TRUE(ContentLoader::LoadLayout(BRINDLE_ASSETS_DIR, &error)) << error;
  }
  void TearDown() override {
    GameFixture::TearDown();
    ContentLoader::Reset();
  }
};

}  // namespace Brindle::testing

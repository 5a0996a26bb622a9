#pragma once
// JokerPlayFixture: the small programmatic level of LevelPlayFixture with the
// authored item and particle templates loaded, a main camera at a known place
// and helpers that add a joker button (its button, record and badges) to it.
#include <string>

#include "LevelPlayFixture.h"
#include "engine/input/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Content/ContentLoader.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle::testing {

class JokerPlayFixture : public LevelPlayFixture {
 protected:
  static constexpr engine::Vec3 kCameraAt{1.0f, 20.0f, -10.0f};

  void SetUp() override {
    LevelPlayFixture::SetUp();
    ContentLoader::Reset();
    std::string error;
    ASSERT_TRUE(ContentLoader::LoadTemplates(BRINDLE_ASSETS_DIR, &error)) << error;
  }
  void TearDown() override {
    LevelPlayFixture::TearDown();
    ContentLoader::Reset();
  }

  /// Builds the level with a camera; the caller seats customers, then runs a frame.
  void BuildWithCamera(const LevelPlayDesc& desc = {}) {
    Build(desc);
    engine::GameObject& cam = Scene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition(kCameraAt);
    cam.GetTransform().SetEulerAngles({56.0f, 0.0f, 0.0f});
    cam.AddComponent<engine::Camera>();
  }

  /// A joker button of type T using the record `record`, with its two badges.
  template <class T>
  T& AddJoker(const char* record) {
    engine::GameObject& o = Scene().CreateObject(record);
    o.AddComponent<engine::ui::Button>();
    T& joker = o.AddComponent<T>();
    joker.JokerDataSO = Assets::Joker(record);
    joker.Corner_Count = Scene().CreateObject("Corner_Count", &o.GetTransform()).AddComponent<engine::ui::Text>();
    joker.Corner_Count_Add = Scene().CreateObject("Corner_Count_Add", &o.GetTransform());
    return joker;
  }

  /// Counts OnJoker broadcasts in `jokerEvents`.
  void CountJokerEvents() {
    EventManager::AddHandler(GameEvent::OnJoker,
                             EventManager::Make<>(this, "count", std::function<void()>([this] { ++jokerEvents; })));
  }

  int jokerEvents = 0;
};

}  // namespace Brindle::testing

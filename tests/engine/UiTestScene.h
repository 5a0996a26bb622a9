#pragma once
// UiTestScene: a fresh engine with an empty live scene holding one Canvas and
// an EventSystem, on a 1080 x 1920 screen (restored afterwards), for UI tests.
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace testsupport {

class UiTestScene : public EngineFixture {
 public:
  void SetUp() override {
    engine::ui::ResetForTests();
    EngineFixture::SetUp();
    engine::Input::SetScreenSize(engine::Vec2(1080.0f, 1920.0f));
    canvasObject = &Scene().CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<engine::ui::Canvas>();
    Scene().CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Input::SetScreenSize(engine::Vec2(1080.0f, 1920.0f));
  }
  engine::Scene& Scene() { return engine->ActiveScene(); }
  void Step() { engine->Step(1.0 / 60.0); }

  engine::GameObject* canvasObject = nullptr;
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace testsupport

#include "game/LoginScene/LoginOverlay.h"

#include <utility>

#include "game/LoginScene/LoginScene.h"

namespace {
bool g_overlayTaken = false;
}  // namespace

void AddLoginOverlay(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateObject("LoginScene");
  root.AddComponent<LoginScene>();
}

bool TakeFirstSceneLoginOverlay() { return !std::exchange(g_overlayTaken, true); }

void ResetLoginOverlayForTests() { g_overlayTaken = false; }

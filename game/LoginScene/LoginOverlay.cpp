#include "game/LoginScene/LoginOverlay.h"

#include <array>
#include <utility>

#include "engine/sdk/PanelBuilder.h"
#include "engine/ui/Image.h"
#include "game/LoginScene/LoginScene.h"

namespace {

bool g_overlayTaken = false;

// In front of the game's HUD, behind the platform's own prompts.
constexpr int kOverlaySortingOrder = 500;
constexpr float kBarHeight = 170.0f;

}  // namespace

void AddLoginOverlay(engine::Scene& scene) {
  engine::GameObject& root = engine::sdk::MakeOverlayCanvas(scene, "LoginScene", kOverlaySortingOrder);
  LoginScene& login = root.AddComponent<LoginScene>();
  engine::Ref<LoginScene> target(login);

  // A bar along the top edge only: play goes on beneath the rest of the screen.
  engine::ui::RectLayout barLayout;
  barLayout.anchorMin = {0.0f, 1.0f};
  barLayout.anchorMax = {1.0f, 1.0f};
  barLayout.pivot = {0.5f, 1.0f};
  barLayout.sizeDelta = {0.0f, kBarHeight};
  engine::GameObject& bar = engine::sdk::MakePanel(root, "Bar", barLayout, engine::Vec4(0.1f, 0.1f, 0.16f, 0.85f));
  bar.GetComponent<engine::ui::Image>()->sprite.clear();

  using Action = void (LoginScene::*)();
  const std::array<std::pair<const char*, Action>, 4> controls = {{
      {"login.logIn", &LoginScene::toLogin},
      {"login.ageCheck", &LoginScene::startAnti},
      {"login.logOut", &LoginScene::loginOut},
      {"login.play", &LoginScene::TiaoZHuan},
  }};
  const char* const names[] = {"toLogin", "startAnti", "loginOut", "TiaoZHuan"};
  for (size_t i = 0; i < controls.size(); ++i) {
    engine::ui::RectLayout cell = engine::sdk::FillLayout(18.0f);
    cell.anchorMin = {static_cast<float>(i) / controls.size(), 0.0f};
    cell.anchorMax = {static_cast<float>(i + 1) / controls.size(), 1.0f};
    const Action action = controls[i].second;
    engine::sdk::MakeButton(bar, names[i], controls[i].first, cell, [target, action] {
      if (LoginScene* l = target.Get()) (l->*action)();
    });
  }
}

bool TakeFirstSceneLoginOverlay() { return !std::exchange(g_overlayTaken, true); }

void ResetLoginOverlayForTests(bool alreadyShown) { g_overlayTaken = alreadyShown; }

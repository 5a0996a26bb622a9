#include "game/LoginScene/LoginOverlay.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/sdk/PanelBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/LoginScene/LoginNotice.h"
#include "game/LoginScene/LoginScene.h"
#include "game/LoginScene/LoginTexts.h"

namespace {

bool g_overlayTaken = false;

// In front of the game's HUD, behind the platform's own prompts.
constexpr int kOverlaySortingOrder = 500;
constexpr float kBarHeight = 170.0f;
constexpr float kMinBarHeight = 70.0f;
constexpr float kGap = 16.0f;
constexpr float kNoticeHeight = 76.0f;
// The window draws the served-customers bar just under the HUD's boxes: the
// outcome line goes under that bar, so neither hides the other.
constexpr float kNoticeBelowHud = 100.0f;

// Where the HUD's top row of boxes begins and ends, measured down from the top
// edge in canvas units; both zero when the scene has no HUD.
struct HudBand {
  float top = 0.0f, bottom = 0.0f;
  const engine::ui::Canvas* canvas = nullptr;
};

HudBand FindHudBand(engine::Scene& scene) {
  HudBand band;
  engine::GameObject* hud = scene.FindIncludingInactive("HUD");
  if (!hud) return band;
  for (const engine::Transform* t = &hud->GetTransform(); t && !band.canvas; t = t->Parent()) {
    band.canvas = t->Owner().GetComponent<engine::ui::Canvas>();
  }
  bool any = false;
  for (engine::Transform* child : hud->GetTransform().Children()) {
    const auto* rect = child->Owner().GetComponent<engine::ui::RectTransform>();
    if (!rect || rect->AnchorMin().y != 1.0f || rect->AnchorMax().y != 1.0f) continue;
    const float size = rect->SizeDelta().y;
    const float topEdge = -(rect->AnchoredPosition().y + (1.0f - rect->Pivot().y) * size);
    const float bottomEdge = topEdge + size;
    band.top = any ? std::min(band.top, topEdge) : topEdge;
    band.bottom = any ? std::max(band.bottom, bottomEdge) : bottomEdge;
    any = true;
  }
  if (!any) band.top = band.bottom = 0.0f;
  return band;
}

}  // namespace

void AddLoginOverlay(engine::Scene& scene) {
  const HudBand hud = FindHudBand(scene);
  engine::GameObject& root = engine::sdk::MakeOverlayCanvas(scene, "LoginScene", kOverlaySortingOrder);
  // The same scaling as the HUD's canvas, so the band above the HUD is the same on every screen.
  if (hud.canvas) {
    auto* canvas = root.GetComponent<engine::ui::Canvas>();
    canvas->referenceResolution = hud.canvas->referenceResolution;
    canvas->matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  }
  LoginScene& login = root.AddComponent<LoginScene>();
  engine::Ref<LoginScene> target(login);

  // A bar along the top edge, in the band above the HUD's boxes: it never covers them.
  const float barHeight = hud.top > 0.0f ? std::clamp(hud.top - kGap, kMinBarHeight, kBarHeight) : kBarHeight;
  engine::ui::RectLayout barLayout;
  barLayout.anchorMin = {0.0f, 1.0f};
  barLayout.anchorMax = {1.0f, 1.0f};
  barLayout.pivot = {0.5f, 1.0f};
  barLayout.sizeDelta = {0.0f, barHeight};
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
  const float inset = std::min(18.0f, barHeight * 0.12f);
  for (size_t i = 0; i < controls.size(); ++i) {
    engine::ui::RectLayout cell = engine::sdk::FillLayout(inset);
    cell.anchorMin = {static_cast<float>(i) / controls.size(), 0.0f};
    cell.anchorMax = {static_cast<float>(i + 1) / controls.size(), 1.0f};
    const Action action = controls[i].second;
    engine::ui::Button& button =
        engine::sdk::MakeButton(bar, names[i], std::string(controls[i].first), cell, [target, action] {
          if (LoginScene* l = target.Get()) (l->*action)();
        });
    // Labels fit the bar's height.
    if (auto* label = button.Owner().GetTransform().Find("Label")) {
      if (auto* text = label->Owner().GetComponent<engine::ui::Text>()) {
        text->fontSize = std::min(text->fontSize, (barHeight - 2.0f * inset) * 0.5f);
      }
    }
  }

  // The outcome line, under the HUD's boxes and the served bar (or under the login bar without a HUD).
  const float noticeTop = hud.bottom > 0.0f ? hud.bottom + kNoticeBelowHud : barHeight + kGap;
  engine::ui::RectLayout noticeLayout;
  noticeLayout.anchorMin = {0.5f, 1.0f};
  noticeLayout.anchorMax = {0.5f, 1.0f};
  noticeLayout.pivot = {0.5f, 1.0f};
  noticeLayout.sizeDelta = {760.0f, kNoticeHeight};
  noticeLayout.anchoredPosition = {0.0f, -noticeTop};
  engine::GameObject& notice = scene.CreateObject("Notice", &root.GetTransform());
  notice.AddComponent<engine::ui::RectTransform>().SetLayout(noticeLayout);
  engine::GameObject& pill =
      engine::sdk::MakePanel(notice, "Pill", engine::sdk::FillLayout(), engine::Vec4(0.1f, 0.1f, 0.16f, 0.88f));
  pill.GetComponent<engine::ui::Image>()->raycastTarget = false;  // a notice never catches a tap
  engine::ui::Text& text = engine::sdk::MakeLabel(pill, "Text", "", engine::sdk::FillLayout(8.0f), 38.0f);
  text.color = engine::Vec4(1.0f);
  notice.AddComponent<LoginNotice>();
}

bool TakeFirstSceneLoginOverlay() { return !std::exchange(g_overlayTaken, true); }

void ResetLoginOverlayForTests(bool alreadyShown) { g_overlayTaken = alreadyShown; }

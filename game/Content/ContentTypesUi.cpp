// The user-interface component types content may name: the engine's UI pieces
// and the game's screens, buttons and decorations.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Content/ContentFields.h"
#include "game/Content/ContentLoader.h"

namespace Brindle {

using engine::GameObject;
using engine::Json;

namespace {

bool LoadCanvas(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::Canvas>();
  Fields f(j, ctx);
  return f.Vec2("referenceResolution", c.referenceResolution) &&
         f.Float("matchWidthOrHeight", c.matchWidthOrHeight, 0.0f, 1.0f) && f.Int("sortingOrder", c.sortingOrder) &&
         f.Done();
}

bool LoadEventSystem(GameObject& o, const Json& j, LoadContext& ctx) {
  o.AddComponent<engine::ui::EventSystem>();
  return Fields(j, ctx).Done();
}

bool LoadRectTransform(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::RectTransform>();
  Fields f(j, ctx);
  engine::ui::RectLayout layout;
  bool ok = f.Vec2("anchorMin", layout.anchorMin) && f.Vec2("anchorMax", layout.anchorMax) &&
            f.Vec2("pivot", layout.pivot) && f.Vec2("sizeDelta", layout.sizeDelta) &&
            f.Vec2("anchoredPosition", layout.anchoredPosition) && f.Done();
  if (ok) c.SetLayout(layout);
  return ok;
}

bool LoadImage(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::Image>();
  Fields f(j, ctx);
  return f.Color("color", c.color) && f.String("sprite", c.sprite) && f.Bool("raycastTarget", c.raycastTarget) &&
         f.Done();
}

bool LoadText(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::Text>();
  Fields f(j, ctx);
  std::string align = "center";
  if (!f.String("text", c.text) || !f.Float("fontSize", c.fontSize, 1.0f, 1000.0f) || !f.Color("color", c.color) ||
      !f.String("alignment", align) || !f.Done()) {
    return false;
  }
  if (align == "left") {
    c.alignment = engine::ui::TextAlign::Left;
  } else if (align == "right") {
    c.alignment = engine::ui::TextAlign::Right;
  } else if (align == "center") {
    c.alignment = engine::ui::TextAlign::Center;
  } else {
    return ctx.Fail("alignment: expected \"left\", \"center\" or \"right\"");
  }
  return true;
}

bool LoadButton(GameObject& o, const Json& j, LoadContext& ctx) {
  auto& c = o.AddComponent<engine::ui::Button>();
  Fields f(j, ctx);
  return f.Bool("interactable", c.interactable) && f.Color("normalColor", c.normalColor) &&
         f.Color("pressedColor", c.pressedColor) && f.Color("disabledColor", c.disabledColor) && f.Done();
}

}  // namespace

void AddUiContentTypes(std::map<std::string, ComponentLoader>& types) {
  types["Canvas"] = LoadCanvas;
  types["EventSystem"] = LoadEventSystem;
  types["RectTransform"] = LoadRectTransform;
  types["Image"] = LoadImage;
  types["Text"] = LoadText;
  types["Button"] = LoadButton;
}

}  // namespace Brindle

/*
 * Builds simple UI overlays out of scene objects. A caller makes the canvas root first, then hangs
 * panels, labels and buttons beneath it, each through MakeRectChild, which parents the object and
 * sets its layout before a graphic is added. A button is a panel with a click listener and a label
 * stretched across it.
 */
#include "engine/sdk/PanelBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {

ui::RectLayout FillLayout(float inset) {
  // Anchors on opposite corners make sizeDelta relative to the parent's size: in an 800 by 600
  // parent, inset 20 gives -40 on both axes, so the rect is 760 by 560.
  ui::RectLayout l;
  l.anchorMin = {0.0f, 0.0f};
  l.anchorMax = {1.0f, 1.0f};
  l.sizeDelta = {-2.0f * inset, -2.0f * inset};
  return l;
}

GameObject& MakeOverlayCanvas(Scene& scene, std::string name, int sortingOrder) {
  GameObject& root = scene.CreateObject(std::move(name));
  root.AddComponent<ui::Canvas>().sortingOrder = sortingOrder;
  // Buttons need a working event system. It gets an object of its own, so
  // hiding or closing this canvas never takes the rest of the scene's UI
  // down with it; it stays for the scene's lifetime.
  bool working = false;
  // Presence is not enough: a scene whose event systems are all disabled still gets a new one.
  for (const ui::EventSystem* es : scene.FindObjectsOfType<ui::EventSystem>()) working = working || es->Enabled();
  if (!working) scene.CreateObject("EventSystem").AddComponent<ui::EventSystem>();
  return root;
}

namespace {
GameObject& MakeRectChild(GameObject& parent, std::string name, const ui::RectLayout& layout) {
  GameObject& o = parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
  o.AddComponent<ui::RectTransform>().SetLayout(layout);
  return o;
}
}  // namespace

GameObject& MakePanel(GameObject& parent, std::string name, const ui::RectLayout& layout, Vec4 color) {
  GameObject& o = MakeRectChild(parent, std::move(name), layout);
  auto& image = o.AddComponent<ui::Image>();
  image.color = color;
  image.sprite = "rounded";
  return o;
}

ui::Text& MakeLabel(GameObject& parent, std::string name, std::string textKey, const ui::RectLayout& layout,
                    float fontSize) {
  GameObject& o = MakeRectChild(parent, std::move(name), layout);
  auto& label = o.AddComponent<ui::Text>();
  // With an empty key the label is left untouched, so the caller can fill it through the returned
  // reference.
  if (!textKey.empty()) label.SetKey(std::move(textKey));
  label.fontSize = fontSize;
  return label;
}

ui::Button& MakeButton(GameObject& parent, std::string name, std::string labelKey, const ui::RectLayout& layout,
                       std::function<void()> onClick) {
  GameObject& o = MakePanel(parent, std::move(name), layout, Vec4(0.97f, 0.80f, 0.35f, 1.0f));
  auto& button = o.AddComponent<ui::Button>();
  button.AddListener(std::move(onClick));
  // The label covers the whole button but does not catch the pointer, so clicks land on the
  // panel's image.
  MakeLabel(o, "Label", std::move(labelKey), FillLayout(), 44.0f);
  return button;
}

}  // namespace engine::sdk

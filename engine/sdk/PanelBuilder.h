#pragma once
// Small builders for the platform's own screens (sign-in prompt, advert
// stand-in) and other simple overlays: a top-level canvas, flat panels,
// labels and buttons made of engine/ui components. The scene owns what they
// create; callers keep Ref<GameObject>s. When the scene has no working
// EventSystem, MakeOverlayCanvas adds one on an object of its own ("EventSystem",
// kept for the scene's lifetime), so buttons work in a scene built without UI.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace engine::sdk {

/// Layout filling the parent rect, inset by `inset` canvas units on every side.
ui::RectLayout FillLayout(float inset = 0.0f);

/// A top-level object with a Canvas drawn at `sortingOrder`.
GameObject& MakeOverlayCanvas(Scene& scene, std::string name, int sortingOrder);
/// A child with a RectTransform and an Image of `color` that catches the pointer.
GameObject& MakePanel(GameObject& parent, std::string name, const ui::RectLayout& layout, Vec4 color);
/// A child label showing the string-table entry `textKey` in the player's
/// language (empty: no text yet); it does not catch the pointer.
ui::Text& MakeLabel(GameObject& parent, std::string name, std::string textKey, const ui::RectLayout& layout,
                    float fontSize);
/// A child button with a centred label (the string-table entry `labelKey`), calling `onClick` when clicked.
ui::Button& MakeButton(GameObject& parent, std::string name, std::string labelKey, const ui::RectLayout& layout,
                       std::function<void()> onClick);

}  // namespace engine::sdk

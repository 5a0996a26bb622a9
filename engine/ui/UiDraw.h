#pragma once
// UiDrawItem: one thing the UI wants drawn this frame, in screen pixels
// (origin bottom-left, y up), in back-to-front order. The UI system fills the
// list from the live scene's UI components; the window front end draws it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

enum class UiDrawKind { Rect, Text };
enum class TextAlign { Left, Center, Right };

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Rect;
  Vec2 min{0.0f};                // bottom-left corner, screen pixels
  Vec2 max{0.0f};                // top-right corner, screen pixels
  float rotationDegrees = 0.0f;  // about the rect's centre, counter-clockwise
  Vec4 color{1.0f};              // straight (non-premultiplied) RGBA, 0..1
  std::string sprite;            // Rect: optional sprite name ("" = flat colour); "circle" and "rounded" are built in
  std::string text;              // Text: UTF-8
  float fontSize = 32.0f;        // Text: pixel height on screen
  TextAlign align = TextAlign::Center;
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace engine::ui

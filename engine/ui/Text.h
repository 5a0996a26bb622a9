#pragma once
// Text: a text label drawn inside its object's RectTransform rect. `fontSize`
// is in canvas units, so it scales with the canvas and the Transform. Drawn
// while enabled on an active object under an active Canvas, in front of an
// Image on the same object. Labels do not catch the pointer unless
// `raycastTarget` is set. Any UTF-8 string is accepted; the renderer skips
// glyphs it lacks.
//
// A label that shows words keeps a string-table key (SetKey, or "key" in the
// scene file) instead of its own text: `text` then holds the key's entry in
// the player's language, brought up to date by Current() (the draw list calls
// it), so a language switch reaches every such label on its next frame.
// Writing `text` directly is for numbers and other language-free texts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace engine::ui {

class Text final : public Component {
 public:
  /// What is drawn. Mutable because a keyed label refreshes it on read.
  mutable std::string text;
  float fontSize = 32.0f;
  /// Straight RGBA, 0..1.
  Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAlign alignment = TextAlign::Center;
  bool raycastTarget = false;

  /// The fields content sets (engine/core/Describe.h). A key read this way is
  /// shown once the loader hands it to SetKey.
  template <class V>
  void Describe(V& v) {
    v("text", text);
    v("key", key_);
    v("fontSize", fontSize, 1.0f, 1000.0f);
    v("color", color);
    v("alignment", alignment);
    v("args", args_);
  }

  /// Shows the string-table entry `key` with {0}, {1}, ... filled from `args`; sets `text` now.
  void SetKey(std::string key, std::vector<std::string> args = {});
  /// Back to a plain label showing `plain`.
  void SetPlain(std::string plain);
  const std::string& Key() const { return key_; }
  const std::vector<std::string>& Args() const { return args_; }
  /// `text`, refreshed first when the label has a key and the language or tables changed.
  const std::string& Current() const;

 private:
  std::string key_;
  std::vector<std::string> args_;
  mutable uint32_t version_ = 0;
};

}  // namespace engine::ui

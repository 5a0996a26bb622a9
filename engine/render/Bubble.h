#pragma once
// Bubble: a speech bubble the renderer draws above an object, showing the model
// named `modelName` (a food kind's model) while `visible`. The game sets it;
// the renderer only reads it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::render {

class Bubble : public Component {
 public:
  std::string modelName;
  bool visible = false;
  /// Where the bubble sits, in the object's local space.
  Vec3 offset{0.0f, 2.4f, 0.0f};

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("offset", offset);
  }
};

}  // namespace engine::render

#pragma once
// ParticlePuff: a short burst the renderer draws as a puff of small parts
// flying out from the object's position; the object destroys itself when the
// burst is over. Headless runs keep the same lifetime.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::render {

class ParticlePuff : public Component {
 public:
  float duration = 0.6f;
  int count = 12;
  float radius = 0.8f;
  Vec4 color{1.0f, 0.95f, 0.6f, 1.0f};

  /// The fields content sets and copies remap (Describe.h).
  template <class V>
  void Describe(V& v) {
    v("duration", duration, 0.0f);
    v("count", count, 0, 200);
    v("radius", radius, 0.0f);
    v("color", color);
  }

  void Update() override;
  /// 0 at the start of the burst, 1 at its end.
  float Progress() const { return duration > 0.0f ? age / duration : 1.0f; }

 private:
  float age = 0.0f;
};

}  // namespace engine::render

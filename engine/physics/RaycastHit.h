#pragma once
// RaycastHit and the layer masks of ray casts. A hit names scene objects by
// plain pointer: read it in the frame of the cast and keep a Ref if you need
// the object later.
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics {

/// Bit n selects layer n (0..31).
inline constexpr uint32_t LayerBit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 0u; }
/// Layer 2 is the "ignore ray casts" layer.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but kIgnoreRaycastLayer.
inline constexpr uint32_t kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);
/// A ray length without end.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Collider* collider = nullptr;
  /// The collider's object and its Transform (not the body's, when they differ).
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// The body the collider belongs to, or nullptr.
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0.0f};
  /// Unit surface normal at `point`, facing the ray.
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace engine::physics

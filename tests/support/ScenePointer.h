#pragma once
// ScenePointer: what a finger can reach in the live game scene, for tests that
// play through the pointer. Screen points come from the main camera; an item
// counts as touchable when the selection ray through its point meets it first.
// Everything is read in the frame of the call; keep a Ref to hold an item.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/Baggage/Baggage.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/RaySelectionManager.h"

namespace testsupport {

/// The screen point of `world`, if it lies at least `margin` pixels inside the screen.
inline std::optional<engine::Vec2> ScreenPoint(engine::Vec3 world, float margin = 40.0f) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return std::nullopt;
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  const engine::Vec2 size = engine::Input::ScreenSize();
  if (p.z <= 0.0f || p.x < margin || p.y < margin || p.x > size.x - margin || p.y > size.y - margin) {
    return std::nullopt;
  }
  return engine::Vec2{p.x, p.y};
}

/// Where to touch `o` (off-screen objects give a point outside the screen).
inline engine::Vec2 PointOf(const engine::GameObject& o) {
  return ScreenPoint(o.GetTransform().Position()).value_or(engine::Vec2{-1.0f});
}

/// The object on the selection's layers that a touch at `at` meets first, or nullptr.
inline engine::GameObject* Under(engine::Vec2 at) {
  const engine::Camera* camera = engine::Camera::Main();
  const Brindle::RaySelectionManager* selection = Brindle::RaySelectionManager::Instance();
  if (!camera || !selection) return nullptr;
  engine::physics::RaycastHit hit;
  if (!engine::physics::Raycast(camera->ScreenPointToRay(at), engine::physics::kInfinity, selection->layerMask, hit)) {
    return nullptr;
  }
  return hit.gameObject;
}

/// The riding items in view that a touch reaches, in segment order, filtered by `want`.
inline std::vector<Brindle::Baggage*> Riding(const std::function<bool(const Brindle::Baggage&)>& want = {}) {
  std::vector<Brindle::Baggage*> out;
  const Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance();
  if (!belt) return out;
  for (const auto& segment : belt->allConveyor) {
    if (!segment || segment->GetTransform().ChildCount() != 1) continue;
    auto* item = segment->GetTransform().GetChild(0)->Owner().GetComponent<Brindle::Baggage>();
    if (!item || !item->IsMoveBand() || (want && !want(*item))) continue;
    const auto at = ScreenPoint(item->GetTransform().Position());
    if (at && Under(*at) == &item->Owner()) out.push_back(item);
  }
  return out;
}

}  // namespace testsupport

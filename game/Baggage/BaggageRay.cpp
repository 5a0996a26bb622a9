#include "game/Baggage/BaggageRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplineFollower.h"
#include "game/General/ConveyorBelt.h"
#include "game/Holder/TagHolder.h"

namespace Brindle {
namespace {

constexpr float kRayLength = 1.0f;
// Objects on this layer hold ramp items back (the ramp's stop blocks).
constexpr int kBlockingLayer = 6;
constexpr float kClearDelay = 0.2f;

}  // namespace

void BaggageRay::Update() { RayCheck(); }

engine::spline::SplineFollower* BaggageRay::Follower() const {
  return GetComponent<engine::spline::SplineFollower>();
}

bool BaggageRay::TimeStop() const {
  // With no belt in the scene nothing can be stopped.
  const ConveyorBelt* belt = ConveyorBelt::Instance();
  return belt && belt->BeltSpeed() == 0.0f;
}

void BaggageRay::RayCheck() {
  engine::spline::SplineFollower* follower = Follower();
  const engine::Transform& t = GetTransform();
  const engine::Ray ray{t.Position(), t.Up()};
  engine::physics::RaycastHit hit;
  if (engine::physics::Raycast(ray, kRayLength, engine::physics::kDefaultRaycastLayers, hit)) {
    const engine::GameObject* other = hit.gameObject;
    // A hit never counts towards the clear time.
    if (other->CompareTag(TagHolder::Conveyor_Tag) && other->GetTransform().ChildCount() == 1) return;
    if (other->Layer() == kBlockingLayer) return;
    if (TimeStop()) return;
    if (follower) follower->followSpeed = speed;
    return;
  }
  duration += engine::Time::DeltaTime();
  if (duration > kClearDelay && !TimeStop()) {
    if (follower) follower->followSpeed = speed;
    duration = 0.0f;
  }
}

}  // namespace Brindle

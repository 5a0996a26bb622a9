/*
 * Lays out the belt segments along their path and feeds new items onto the ramp. A spawn first
 * passes the admission test, then draws a kind from the level's two queues, has the factory create
 * the item, and binds it to the ramp path. Both the test and the draw use LevelManager's live
 * queues, so each admitted spawn shortens one of them.
 */
#include "game/General/ConveyorBelt.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Factories/BaggageFactory.h"
#include "game/Manager/LevelManager.h"

namespace Brindle {
namespace {

constexpr size_t kMaxRampBaggage = 3;
constexpr float kRampRaySpeed = 2.0f;
// Items appear this far along world z from the belt's own position.
const engine::Vec3 kSpawnOffset{0.0f, 0.0f, 5.0f};
// Lays the item on its side: its up axis (the spacing ray's direction) becomes world +X.
const engine::Vec3 kSpawnEuler{90.0f, 90.0f, 0.0f};

engine::spline::SplineFollower* FollowerOf(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.Get();
  return o ? o->GetComponent<engine::spline::SplineFollower>() : nullptr;
}

}  // namespace

float ConveyorBelt::BeltSpeed() const {
  if (allConveyor.empty()) return 0.0f;
  // The first segment stands for the whole belt, so code that stops or starts the belt must
  // include it.
  engine::spline::SplineFollower* follower = FollowerOf(allConveyor[0]);
  return follower ? follower->followSpeed : 0.0f;
}

bool ConveyorBelt::CanSpawnBaggage() {
  if (allRampBaggage.size() == kMaxRampBaggage) return false;
  if (BeltSpeed() == 0.0f) return false;
  LevelManager* level = LevelManager::Instance();
  if (!level || level->otherBaggageList.empty()) return false;
  for (const engine::Ref<engine::GameObject>& segment : allConveyor) {
    // A destroyed segment is not a free one. The segment found is only proof of room; it is not
    // reserved for the new item.
    engine::GameObject* s = segment.Get();
    if (s && s->GetTransform().ChildCount() == 0) return true;
  }
  return false;
}

void ConveyorBelt::SpawnBaggage() {
  if (!CanSpawnBaggage()) return;
  // The admission test has already shown that the level exists and its filler queue is not empty.
  LevelManager* level = LevelManager::Instance();
  const int r = engine::Random::Range(0, 100);
  const BaggageType kind =
      TakeNextKind(level->mainBaggageRatio, r, level->baggageList, level->otherBaggageList);

  engine::GameObject* item = nullptr;
  // The returned spawner is dropped at once; only the item pointer is kept.
  BaggageFactory::SpawnBaggage(kind, GetTransform().Position() + kSpawnOffset, engine::EulerToQuat(kSpawnEuler),
                               item);
  // The kind has already left its queue, so a spawn that yields nothing still uses it up.
  if (!item) return;

  if (auto* follower = item->GetComponent<engine::spline::SplineFollower>()) {
    // The item keeps its spawn orientation on the ramp and waits at its end
    // until a free segment takes it.
    follower->applyRotation = false;
    follower->endBehavior = engine::spline::EndBehavior::Stop;
    if (engine::spline::SplinePath* ramp = rampSpline.Get()) follower->Bind(*ramp);
  }
  if (auto* ray = item->GetComponent<BaggageRay>()) ray->speed = kRampRaySpeed;
  allRampBaggage.emplace_back(item);
}

BaggageType ConveyorBelt::TakeNextKind(int mainBaggageRatio, int r, std::vector<BaggageType>& main,
                                       std::vector<BaggageType>& filler) {
  if (filler.empty()) return BaggageType::None;
  // With a ratio of 30, draws 0 to 29 take from main and 30 to 99 from filler; an empty main sends
  // every draw to filler.
  std::vector<BaggageType>& queue = (mainBaggageRatio > r && !main.empty()) ? main : filler;
  const BaggageType kind = queue.front();
  queue.erase(queue.begin());
  return kind;
}

void ConveyorBelt::RegenerateConveyor() {
  engine::GameObject* prefab = conveyorPrefab.Get();
  engine::spline::SplinePath* path = conveyorSpline.Get();
  if (!prefab) return;
  engine::Scene& scene = Owner().GetScene();
  for (int i = 0; i < totalConveyorCount; ++i) {
    engine::Transform* parent = conveyorParent.Get();
    engine::GameObject& segment = parent ? scene.Instantiate(*prefab, *parent)
                                         : scene.Instantiate(*prefab, prefab->GetTransform().Position(),
                                                             prefab->GetTransform().Rotation());
    // Segments are appended, so ResetConveyor has to run first when a belt is already laid.
    allConveyor.emplace_back(&segment);
    auto* follower = segment.GetComponent<engine::spline::SplineFollower>();
    if (!follower || !path) continue;
    follower->Bind(*path);
    const float length = static_cast<float>(path->Length());
    // Segment i sits at (i + 1) / N of the path: evenly spaced, the last at the full length.
    const float distance = length / (static_cast<float>(totalConveyorCount) / static_cast<float>(i + 1));
    follower->SetDistance(distance);
  }
}

void ConveyorBelt::ResetConveyor() {
  for (const engine::Ref<engine::GameObject>& segment : allConveyor) {
    // Segments already gone are skipped, and the list is emptied only after the loop has finished
    // reading it.
    if (engine::GameObject* s = segment.Get()) s->GetScene().DestroyImmediate(*s);
  }
  allConveyor.clear();
}

}  // namespace Brindle

#pragma once
// BeltTestScene: a small programmatic level-play scene for the belt-side tests.
// Each test gets GameFixture's fresh engine and state, then an empty live scene
// "BeltTest" with a GameManager holding the game record (disabled, so there is
// no warm-up or periodic save: tests run at time scale 1). Helpers add the
// pieces a test needs: item and segment templates in the asset store's template
// scene (bound into BaggageSO), a belt with its loop and ramp paths, a level
// manager whose schedules are off (queues filled by hand), free segments.
#include <string>

#include "GameFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/Baggage/Baggage.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Data/Assets.h"
#include "game/General/ConveyorBelt.h"
#include "game/Holder/TagHolder.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/LevelManager.h"
#include "game/SO/BaggageSO.h"

namespace Brindle::testing {

inline constexpr int kBeltTestSceneIndex = 41;
/// The layer the item templates are on (the tap selection's default mask).
inline constexpr int kItemLayer = 8;

class BeltTestScene : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    eng->RegisterScene(kBeltTestSceneIndex, "BeltTest", [](engine::Scene&) {});
    eng->LoadSceneNow(kBeltTestSceneIndex);
    auto& gm = Scene().CreateObject("GameManager").AddComponent<GameManager>();
    gm.data = &Data();
    gm.SetEnabled(false);
  }

  static bool Near(engine::Vec3 a, engine::Vec3 b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

  /// An item template of `kind` in the template scene, bound into BaggageSO:
  /// Baggage, BaggageRay, a ramp follower of `rampSpeed`, a dynamic body
  /// (without gravity unless asked) and a solid 0.5 box, on the items' layer.
  engine::GameObject& MakeItemTemplate(BaggageType kind, float rampSpeed = 0.0f, bool gravity = false) {
    engine::GameObject& t = Assets::Templates().CreateObject(std::string(BaggageTypeName(kind)));
    t.SetLayer(kItemLayer);
    t.AddComponent<Baggage>().baggageType = kind;
    t.AddComponent<BaggageRay>();
    auto& follower = t.AddComponent<engine::spline::SplineFollower>();
    follower.followSpeed = rampSpeed;
    engine::RigidbodyDesc body;
    body.useGravity = gravity;
    t.AddComponent<engine::Rigidbody>(body);
    engine::BoxColliderDesc box;
    box.size = engine::Vec3(0.5f);
    t.AddComponent<engine::BoxCollider>(box);
    Assets::BindTemplates();
    return t;
  }

  /// A belt segment template: tag "Conveyor", a looping follower of `speed`, a trigger box.
  engine::GameObject& MakeSegmentTemplate(float speed = 1.0f) {
    engine::GameObject& t = Assets::Templates().CreateObject("Conveyor");
    ConfigureSegment(t, speed);
    return t;
  }

  /// A free segment in the live scene at `at` (no path: it stands still unless bound).
  engine::GameObject& MakeSegment(engine::Vec3 at, float speed = 1.0f) {
    engine::GameObject& s = Scene().CreateObject("Conveyor");
    s.GetTransform().SetPosition(at);
    ConfigureSegment(s, speed);
    return s;
  }

  /// A level manager with its schedules off; fill its queues by hand.
  LevelManager& MakeLevelManager() {
    auto& level = Scene().CreateObject("LevelManager").AddComponent<LevelManager>();
    level.SetEnabled(false);
    return level;
  }

  /// A closed straight square path of side `side` in the xz plane starting at `origin` (length 4 × side).
  engine::spline::SplinePath& MakeLoopPath(engine::Vec3 origin, float side) {
    auto& path = Scene().CreateObject("ConveyorSpline").AddComponent<engine::spline::SplinePath>();
    path.SetPoints({origin, origin + engine::Vec3(0, 0, side), origin + engine::Vec3(side, 0, side),
                    origin + engine::Vec3(side, 0, 0)});
    path.SetClosed(true);
    path.SetMode(engine::spline::SplineMode::Straight);
    return path;
  }

  /// A straight open path from `from` to `to`.
  engine::spline::SplinePath& MakeRampPath(engine::Vec3 from, engine::Vec3 to) {
    auto& path = Scene().CreateObject("RampSpline").AddComponent<engine::spline::SplinePath>();
    path.SetPoints({from, to});
    path.SetMode(engine::spline::SplineMode::Straight);
    return path;
  }

  /// A belt at the origin with `segments` segments on a square loop of side 5 at
  /// (5, 0, -10) and a ramp from (0, 0, 5) to (5, 0, 5).
  ConveyorBelt& MakeBelt(int segments = 4, float segmentSpeed = 1.0f) {
    auto& belt = Scene().CreateObject("ConveyorBelt").AddComponent<ConveyorBelt>();
    belt.totalConveyorCount = segments;
    belt.conveyorPrefab.Reset(&MakeSegmentTemplate(segmentSpeed));
    belt.conveyorParent.Reset(&Scene().CreateObject("Conveyors").GetTransform());
    belt.conveyorSpline.Reset(&MakeLoopPath({5, 0, -10}, 5.0f));
    belt.rampSpline.Reset(&MakeRampPath({0, 0, 5}, {5, 0, 5}));
    belt.RegenerateConveyor();
    return belt;
  }

 private:
  static void ConfigureSegment(engine::GameObject& s, float speed) {
    s.SetTag(TagHolder::Conveyor_Tag);
    auto& follower = s.AddComponent<engine::spline::SplineFollower>();
    follower.followSpeed = speed;
    follower.endBehavior = engine::spline::EndBehavior::Loop;
    follower.applyRotation = false;
    engine::BoxColliderDesc box;
    box.isTrigger = true;
    s.AddComponent<engine::BoxCollider>(box);
  }
};

}  // namespace Brindle::testing

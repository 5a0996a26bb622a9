// The belt side of level play: one item spawn through the factory and the
// pool, and one frame of a full belt (28 segments each carrying an item that
// glides onto its centre, three ramp items casting their spacing rays, and the
// trigger overlaps that come with them). A frame at 60 Hz has 16.7 ms; the belt
// side should stay well under 1 ms of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/Baggage/Baggage.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Factories/BaggageFactory.h"
#include "game/General/ConveyorBelt.h"
#include "game/Holder/TagHolder.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/LevelManager.h"
#include "game/SO/BaggageSO.h"

namespace {

using namespace Brindle;

constexpr int kSceneIndex = 77;

// A live scene with the game manager (disabled: no warm-up) and item templates bound for every kind.
struct BeltRig {
  BeltRig() {
    engine::Log::SetConsole(false);
    InstanceCaches::ResetAll();
    std::string error;
    if (!Assets::IsLoaded()) Assets::Load(BRINDLE_ASSETS_DIR, &error);
    eng = std::make_unique<engine::Engine>();
    eng->RegisterScene(kSceneIndex, "BeltBench", [](engine::Scene&) {});
    eng->LoadSceneNow(kSceneIndex);
    auto& gm = Scene().CreateObject("GameManager").AddComponent<GameManager>();
    gm.data = Assets::Data();
    gm.SetEnabled(false);
    for (BaggageType kind : kAllBaggageKinds) {
      engine::GameObject& t = Assets::Templates().CreateObject(std::string(BaggageTypeName(kind)));
      t.SetLayer(8);
      t.AddComponent<Baggage>().baggageType = kind;
      t.AddComponent<BaggageRay>();
      t.AddComponent<engine::spline::SplineFollower>().followSpeed = 0.0f;
      engine::RigidbodyDesc body;
      body.useGravity = false;
      t.AddComponent<engine::Rigidbody>(body);
      engine::BoxColliderDesc box;
      box.size = engine::Vec3(0.5f);
      t.AddComponent<engine::BoxCollider>(box);
    }
    Assets::BindTemplates();
  }
  ~BeltRig() {
    eng.reset();
    InstanceCaches::ResetAll();
  }
  engine::Scene& Scene() { return eng->ActiveScene(); }

  std::unique_ptr<engine::Engine> eng;
};

void BM_ItemSpawn(benchmark::State& state) {
  BeltRig rig;
  int made = 0;
  for (auto _ : state) {
    engine::GameObject* product = nullptr;
    BaggageFactory::SpawnBaggage(kAllBaggageKinds[static_cast<size_t>(made % 16)], {0, 0, 5},
                                 engine::EulerToQuat({90, 90, 0}), product);
    benchmark::DoNotOptimize(product);
    if (++made % 256 == 0) {
      state.PauseTiming();
      for (const auto& o : rig.Scene().Objects()) {
        if (o->GetComponent<Baggage>()) rig.Scene().Destroy(*o);
      }
      rig.eng->Step(0.0);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemSpawn);

void BM_FullBeltFrame(benchmark::State& state) {
  BeltRig rig;
  engine::Scene& scene = rig.Scene();
  auto& level = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
  level.SetEnabled(false);

  engine::GameObject& segmentTemplate = Assets::Templates().CreateObject("ConveyorBench");
  segmentTemplate.SetTag(TagHolder::Conveyor_Tag);
  auto& follower = segmentTemplate.AddComponent<engine::spline::SplineFollower>();
  follower.endBehavior = engine::spline::EndBehavior::Loop;
  follower.applyRotation = false;
  engine::BoxColliderDesc trigger;
  trigger.isTrigger = true;
  segmentTemplate.AddComponent<engine::BoxCollider>(trigger);

  auto& loop = scene.CreateObject("ConveyorSpline").AddComponent<engine::spline::SplinePath>();
  loop.SetPoints({{-10, 0, -6}, {-10, 0, 6}, {10, 0, 6}, {10, 0, -6}});
  loop.SetClosed(true);
  auto& ramp = scene.CreateObject("RampSpline").AddComponent<engine::spline::SplinePath>();
  ramp.SetPoints({{-20, 0, 0}, {-11, 0, 0}});
  ramp.SetMode(engine::spline::SplineMode::Straight);

  auto& belt = scene.CreateObject("ConveyorBelt").AddComponent<ConveyorBelt>();
  belt.totalConveyorCount = 28;
  belt.conveyorPrefab.Reset(&segmentTemplate);
  belt.conveyorParent.Reset(&scene.CreateObject("Conveyors").GetTransform());
  belt.conveyorSpline.Reset(&loop);
  belt.rampSpline.Reset(&ramp);
  belt.RegenerateConveyor();

  // Every segment carries an item, a little off its centre; three more wait on the ramp.
  for (auto& segment : belt.allConveyor) {
    engine::GameObject* item = nullptr;
    BaggageFactory::SpawnBaggage(BaggageType::Burger, segment->GetTransform().Position() + engine::Vec3(0.3f, 0, 0),
                                 engine::QuatIdentity(), item);
    if (item) {
      // As if it had come over the ramp: no follower, no ray.
      scene.Destroy(*item->GetComponent<engine::spline::SplineFollower>());
      scene.Destroy(*item->GetComponent<BaggageRay>());
    }
  }
  rig.eng->RunFrames(3);  // the items join their segments
  // Three ramp items: one segment is freed for the admission test, then its item goes back.
  level.otherBaggageList.assign(3, BaggageType::Cake);
  engine::Transform& first = belt.allConveyor[0]->GetTransform();
  engine::Transform* rider = first.GetChild(0);
  if (rider) rider->SetParent(nullptr);
  for (int i = 0; i < 3; ++i) belt.SpawnBaggage();
  if (rider) rider->SetParent(&first);

  for (auto _ : state) rig.eng->Step(1.0 / 60.0);
  int riding = 0;
  for (auto& segment : belt.allConveyor) riding += static_cast<int>(segment->GetTransform().ChildCount());
  state.counters["riding"] = riding;
  state.counters["ramp"] = static_cast<double>(belt.allRampBaggage.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullBeltFrame);

}  // namespace

// Physics at the scale of a busy level: 200 colliders (a ring of trigger
// belt segments, items with bodies riding them, some static boxes), and ray
// casts the way items cast them: short, from each item, between moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Counts stays so the dispatch has something to do.
struct StayTally : Component {
  long long count = 0;
  void OnTriggerStay(Collider&) override { ++count; }
};

struct BusyScene {
  std::unique_ptr<Engine> engine;

  // `rides` segments each carrying one item; 80 rides make 200 colliders.
  // Items are balls, or turned boxes overlapping the neighbouring segments
  // as well as their own (the game's items are boxes).
  BusyScene(bool dynamicItems, int rides = 80, bool boxItems = false) {
    Log::SetConsole(false);
    engine = std::make_unique<Engine>();
    engine->RegisterScene(0, "Bench", [](Scene&) {});
    engine->LoadSceneNow(0);
    Scene& s = engine->ActiveScene();
    // 1 floor + rides segments + rides items + 39 static boxes.
    GameObject& floor = s.CreateObject("Floor");
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1000, 1, 1000)});
    for (int i = 0; i < rides; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(rides);
      float radius = 0.25f * static_cast<float>(rides);  // segments stay 2 units apart
      Vec3 at(radius * std::cos(a), 0.25f, radius * std::sin(a));
      GameObject& seg = s.CreateObject("Segment");
      seg.SetTag("Conveyor");
      seg.GetTransform().SetPosition(at);
      seg.GetTransform().SetEulerAngles(Vec3(0, -a * kRad2Deg, 0));
      seg.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.5f, 0.5f, 1.5f), .isTrigger = true});
      GameObject& item = s.CreateObject("Item", &seg.GetTransform());
      item.GetTransform().SetLocalPosition(Vec3(0, 0.25f, 0));
      if (boxItems) {
        item.GetTransform().SetLocalEulerAngles(Vec3(0, 30, 0));
        item.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.6f, 0.5f, 1.2f)});
        segments.emplace_back(seg.GetTransform());
        items.emplace_back(item.GetTransform());
      } else {
        item.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.5f});
      }
      item.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = !dynamicItems});
      item.AddComponent<StayTally>();
    }
    for (int i = 0; i < 39; ++i) {
      GameObject& box = s.CreateObject("Prop");
      box.GetTransform().SetPosition(Vec3(-15.0f + static_cast<float>(i % 13) * 2.5f, 0.5f,
                                          -5.0f + static_cast<float>(i / 13) * 5.0f));
      box.AddComponent<BoxCollider>();
    }
    engine->Physics().Step(0.02f);  // settle and size the working lists
  }
  std::vector<Ref<Transform>> segments;
  std::vector<Ref<Transform>> items;
};

void BM_RaycastAmong200(benchmark::State& state) {
  BusyScene scene(false);
  Ray ray{Vec3(0, 10, -30), glm::normalize(Vec3(0.3f, -0.2f, 1))};
  physics::RaycastHit hit;
  for (auto _ : state) {
    bool got = physics::Raycast(ray, physics::kInfinity, physics::kDefaultRaycastLayers, hit);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(hit.distance);
  }
}
BENCHMARK(BM_RaycastAmong200);

void BM_TriggerPassAmong200(benchmark::State& state) {
  BusyScene scene(state.range(0) != 0);
  physics::World& world = scene.engine->Physics();
  for (auto _ : state) world.Step(0.02f);
  state.SetLabel(state.range(0) ? "dynamic items resting" : "kinematic items");
}
BENCHMARK(BM_TriggerPassAmong200)->Arg(0)->Arg(1);

// A belt frame: every segment moves (its item with it), each item casts its
// short ray up as it goes, then one step. Kinematic box items on turned boxes.
// 5, 80 and 250 rides make 50, 200 and 540 colliders, with as many rays as
// rides: with the casts' grid the frame grows about as the rides do, where a
// cast over every collider made it grow with their square.
void BM_MovingBeltFrame(benchmark::State& state) {
  BusyScene scene(false, static_cast<int>(state.range(0)), true);
  physics::World& world = scene.engine->Physics();
  const physics::RaycastHit none;
  float t = 0.0f;
  int hits = 0;
  for (auto _ : state) {
    t += 0.001f;
    for (size_t i = 0; i < scene.segments.size(); ++i) {
      Transform* seg = scene.segments[i].Get();
      Transform* item = scene.items[i].Get();
      seg->SetPosition(seg->Position() + Vec3(0.01f * std::sin(t), 0.0f, 0.01f * std::cos(t)));
      physics::RaycastHit hit = none;
      hits += physics::Raycast(Ray{item->Position(), item->Up()}, 1.0f, physics::kDefaultRaycastLayers, hit) ? 1 : 0;
    }
    world.Step(0.02f);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["colliders"] = static_cast<double>(world.ColliderCount());
  state.counters["rays"] = static_cast<double>(scene.segments.size());
}
BENCHMARK(BM_MovingBeltFrame)->ArgName("rides")->Arg(5)->Arg(80)->Arg(250);

// Scaling: 2 x rides + 40 colliders, rides dynamic bodies.
void BM_StepWithDynamicRides(benchmark::State& state) {
  BusyScene scene(true, static_cast<int>(state.range(0)));
  physics::World& world = scene.engine->Physics();
  for (auto _ : state) world.Step(0.02f);
  state.counters["colliders"] = static_cast<double>(world.ColliderCount());
}
BENCHMARK(BM_StepWithDynamicRides)->Arg(80)->Arg(250)->Arg(500);

}  // namespace

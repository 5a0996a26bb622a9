// Spline riders alone: one frame of the belt's 28 segments riding a closed
// smooth loop of 24 points (two straight sides joined by round ends, as the
// authored belt is), under a still parent, turned along the path. The figure
// is the engine step of a scene that holds nothing else, so it is what the
// riders cost per frame; allocsPerFrame must stay 0. Target: under 6 us
// (about 5.7 us on the development machine, 7.7 us before the riders kept
// their table position, parent inverse and last turn).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/AllocationCounter.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"

namespace {

constexpr int kRiders = 28;

// Straight sides from x = -3.5 to 3.5 at z = 1 and z = 5, half circles of radius 2 at the ends.
std::vector<engine::Vec3> BeltLoop() {
  std::vector<engine::Vec3> pts;
  for (int i = 0; i <= 4; ++i) pts.emplace_back(-3.5f + 1.75f * static_cast<float>(i), 0.0f, 5.0f);
  for (int i = 1; i < 8; ++i) {
    const float a = engine::kPi * 0.5f - engine::kPi * static_cast<float>(i) / 8.0f;
    pts.emplace_back(3.5f + 2.0f * std::cos(a), 0.0f, 3.0f + 2.0f * std::sin(a));
  }
  for (int i = 0; i <= 4; ++i) pts.emplace_back(3.5f - 1.75f * static_cast<float>(i), 0.0f, 1.0f);
  for (int i = 1; i < 8; ++i) {
    const float a = -engine::kPi * 0.5f - engine::kPi * static_cast<float>(i) / 8.0f;
    pts.emplace_back(-3.5f + 2.0f * std::cos(a), 0.0f, 3.0f + 2.0f * std::sin(a));
  }
  return pts;
}

void BM_SplineRidersFrame(benchmark::State& state) {
  engine::Log::SetConsole(false);
  auto eng = std::make_unique<engine::Engine>();
  eng->RegisterScene(0, "SplineBench", [](engine::Scene&) {});
  eng->LoadSceneNow(0);
  engine::Scene& scene = eng->ActiveScene();
  auto& path = scene.CreateObject("ConveyorPath").AddComponent<engine::spline::SplinePath>(BeltLoop(), true);
  engine::Transform& parent = scene.CreateObject("Conveyor").GetTransform();
  parent.SetPosition({-7.5f, 0.0f, 0.0f});
  for (int i = 0; i < kRiders; ++i) {
    engine::GameObject& segment = scene.CreateObject("Segment", &parent);
    auto& rider = segment.AddComponent<engine::spline::SplineFollower>();
    rider.endBehavior = engine::spline::EndBehavior::Loop;
    rider.Bind(path);
    rider.SetPercent(static_cast<double>(i + 1) / kRiders);
  }
  eng->RunFrames(60);  // start every component

  size_t allocs = 0;
  {
    testsupport::AllocationCounter counter;
    for (auto _ : state) eng->Step(1.0 / 60.0);
    allocs = counter.Count();
  }
  state.counters["allocsPerFrame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["riders"] = kRiders;
}
BENCHMARK(BM_SplineRidersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

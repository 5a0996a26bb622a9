// Whole-level play in the authored scene, booted as the game boots:
// - one frame of a busy level: every belt segment carrying an item, three
//   items waiting on the ramp, six slots filled with items that came over the
//   belt (nothing can merge, one slot left free), nine customers walking. Target: at most 25 us median and no
//   heap allocation per frame once the scene is warm (allocsPerFrame);
// - a whole level played by the bot, headless, reported as seconds of game
//   time simulated per second of real time (target at least 1000x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "support/AllocationCounter.h"
#include "app/program/GameApp.h"
#include "app/observers/LevelWatch.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/AI/AIState/AIStateManager.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "game/Baggage/Baggage.h"
#include "game/Baggage/BaggageRay.h"
#include "game/Factories/BaggageFactory.h"
#include "game/Content/ContentLoader.h"
#include "game/Data/Assets.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Manager/ObjectPool.h"
#include "game/SO/BaggageSO.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace {

using Brindle::BaggageType;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
// The first level with nine customers, so all nine places of the three rows fill.
constexpr int kBusyLevel = 12;

// A booted game in a temporary data directory, with process state reset around it.
struct GameRig {
  GameRig(int level, uint64_t seed, bool bot) {
    engine::Log::SetConsole(false);
    Reset();
    dir = fs::temp_directory_path() / ("brindle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    brindle::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    options.level = level;
    options.seed = seed;
    options.bot = bot;
    app = std::make_unique<brindle::GameApp>();
    std::string error;
    booted = app->Boot(options, &error);
    if (!booted) this->error = error;
  }
  ~GameRig() {
    app.reset();
    Reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Reset() {
    Brindle::EventManager::ResetForTests();
    Brindle::ObjectPool::ResetForTests();
    Brindle::InstanceCaches::ResetAll();
    Brindle::ContentLoader::Reset();
    Brindle::Assets::Unload();
    engine::Paths::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(kFrame);
  }

  static inline int runs = 0;
  fs::path dir;
  std::unique_ptr<brindle::GameApp> app;
  bool booted = false;
  std::string error;
};

int Occupied(const Brindle::ConveyorBelt& belt) {
  int n = 0;
  for (const auto& s : belt.allConveyor) n += (s && s->GetTransform().ChildCount() > 0) ? 1 : 0;
  return n;
}

void BM_BusyLevelFrame(benchmark::State& state) {
  GameRig rig(kBusyLevel, 1, false);
  if (!rig.booted) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  // Untouched, the belt fills up and the ramp backs up behind it; the customers take their places.
  rig.Frames(60 * 40);
  Brindle::ConveyorBelt* belt = Brindle::ConveyorBelt::Instance();
  Brindle::SlotManager* slots = Brindle::SlotManager::Instance();
  engine::Scene& scene = rig.app->GetEngine().ActiveScene();

  // Six items of kinds nobody in this level wants, two of each: nothing merges, one slot stays free.
  for (BaggageType kind : {BaggageType::Donut, BaggageType::Donut, BaggageType::Pie, BaggageType::Pie,
                           BaggageType::Sushi, BaggageType::Sushi}) {
    const engine::GameObject* templ = Brindle::Assets::Baggage()->Template(kind).Get();
    if (!templ) break;
    engine::GameObject& o = scene.Instantiate(*templ, {0.0f, 1.0f, 3.0f}, engine::QuatIdentity());
    // As if it had come over the ramp onto the belt before it was tapped: joining the belt
    // takes away an item's spacing ray and its ramp rider.
    if (auto* ray = o.GetComponent<Brindle::BaggageRay>()) scene.Destroy(*ray);
    if (auto* rider = o.GetComponent<engine::spline::SplineFollower>()) scene.Destroy(*rider);
    o.GetComponent<Brindle::Baggage>()->ISelected();
  }

  // A full belt admits no new item, so the third ramp item is put there the way the belt spawns one.
  while (belt->allRampBaggage.size() < 3) {
    engine::GameObject* item = nullptr;
    Brindle::BaggageFactory::SpawnBaggage(BaggageType::Taco, belt->GetTransform().Position() + engine::Vec3(0, 0, 5),
                                          engine::EulerToQuat({90.0f, 90.0f, 0.0f}), item);
    if (!item) break;
    if (auto* follower = item->GetComponent<engine::spline::SplineFollower>()) {
      follower->applyRotation = false;
      follower->endBehavior = engine::spline::EndBehavior::Stop;
      if (engine::spline::SplinePath* ramp = belt->rampSpline.Get()) follower->Bind(*ramp);
    }
    if (auto* ray = item->GetComponent<Brindle::BaggageRay>()) ray->speed = 2.0f;
    belt->allRampBaggage.emplace_back(item);
  }

  // The customers walk on, away from the rows, for far longer than the benchmark runs.
  int walking = 0;
  for (Brindle::AIStateManager* customer : scene.FindObjectsOfType<Brindle::AIStateManager>()) {
    if (engine::nav::NavMeshAgent* agent = customer->Agent()) {
      const engine::Vec3 p = customer->GetTransform().Position();
      agent->SetDestination({p.x, p.y, p.z + 1.0e5f});
      ++walking;
    }
  }
  rig.Frames(60);  // settle the slot flights and let the walks start

  int filled = 0;
  for (const auto& s : slots->allSlot) filled += (s && !s->isLock && !s->IsFree()) ? 1 : 0;
  if (Occupied(*belt) != static_cast<int>(belt->allConveyor.size()) || belt->allRampBaggage.size() != 3 ||
      filled != 6 || walking != 9) {
    const std::string why = "not busy: " + std::to_string(Occupied(*belt)) + " of " +
                            std::to_string(belt->allConveyor.size()) + " segments, " +
                            std::to_string(belt->allRampBaggage.size()) + " on the ramp, " + std::to_string(filled) +
                            " slots, " + std::to_string(walking) + " customers";
    state.SkipWithError(why.c_str());
    return;
  }
  rig.Frames(600);  // warm: every pool, list and schedule has reached its size

  size_t allocs = 0;
  {
    testsupport::AllocationCounter counter;
    for (auto _ : state) rig.app->Frame(kFrame);
    allocs = counter.Count();
  }
  state.counters["allocsPerFrame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bot plays a level to its end; the figure is game seconds per real second (boot excluded).
void BM_BotPlaysALevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  double cpuSeconds = 0.0;
  int64_t frames = 0;
  int won = 0;
  uint64_t seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<GameRig>(level, ++seed, true);
    if (!rig->booted) {
      state.SkipWithError(rig->error.c_str());
      return;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    int64_t f = 0;
    const brindle::LevelWatch* watch = rig->app->Watch();
    while (watch && watch->Outcome() == brindle::LevelOutcome::Playing && f < 60 * 60 * 30) {
      rig->app->Frame(kFrame);
      ++f;
    }
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.PauseTiming();
    gameSeconds += engine::Time::GameTime();
    frames += f;
    won += (watch && watch->Outcome() == brindle::LevelOutcome::Won) ? 1 : 0;
    rig.reset();
    state.ResumeTiming();
  }
  state.counters["gameSecondsPerSecond"] = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
  // The save file is rewritten every 0.1 s of game time; on a busy disk the wall figure waits for it.
  state.counters["gameSecondsPerCpuSecond"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
  state.counters["usPerFrame"] = frames > 0 ? realSeconds * 1e6 / static_cast<double>(frames) : 0.0;
  state.counters["won"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BotPlaysALevel)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

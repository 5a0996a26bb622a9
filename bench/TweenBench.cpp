// One frame of 10,000 running tweens: float values through a getter and a
// setter, transform moves, and the same float tweens in tweeny for comparison;
// then the float tweens again at 100,000, where the state no longer sits in the
// caches and its size is what counts. Every tween loops endlessly (yoyo, in-out
// quad), so each frame does the same work; the counter "tweens" gives the rate
// per tween, and "bytesPerTween" what one of ours keeps where the update reads.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kCount = 10000;
constexpr int kManyCount = 100000;
constexpr float kFrame = 1.0f / 60.0f;

namespace tw = engine::tween;

std::unique_ptr<engine::Engine> NewEngine(int count) {
  engine::Log::SetConsole(false);
  auto e = std::make_unique<engine::Engine>();
  e->RegisterScene(0, "Bench", [](engine::Scene&) {});
  e->LoadSceneNow(0);
  e->Tweens().Reserve(static_cast<size_t>(count));
  return e;
}

void Report(benchmark::State& state, int count = kCount) {
  state.counters["tweens"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}

// `bound`: every tween is bound to a live owner, so each update also checks it is alive.
void RunFloatTweens(benchmark::State& state, int count, bool bound) {
  auto e = NewEngine(count);
  engine::Transform* owner = bound ? &e->ActiveScene().CreateObject("Owner").GetTransform() : nullptr;
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    tw::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.0001f * static_cast<float>(i % kCount),
           owner)
        .SetEase(tw::Ease::InOutQuad)
        .SetLoops(-1, tw::LoopType::Yoyo);
  }
  e->Step(kFrame);  // every tween has read its start
  tw::Manager& m = e->Tweens();
  for (auto _ : state) {
    m.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  Report(state, count);
  state.counters["bytesPerTween"] = static_cast<double>(tw::Manager::kHotBytesPerTween);
}

void BM_TweenFloat10k(benchmark::State& state) { RunFloatTweens(state, kCount, state.range(0) != 0); }
BENCHMARK(BM_TweenFloat10k)->ArgName("bound")->Arg(0)->Arg(1);

void BM_TweenFloat100k(benchmark::State& state) { RunFloatTweens(state, kManyCount, false); }
BENCHMARK(BM_TweenFloat100k);

void BM_TweenMove10k(benchmark::State& state) {
  auto e = NewEngine(kCount);
  engine::Scene& scene = e->ActiveScene();
  for (int i = 0; i < kCount; ++i) {
    engine::Transform& t = scene.CreateObject("Item").GetTransform();
    tw::Move(t, engine::Vec3(1.0f, 2.0f, 3.0f), 1.0f + 0.0001f * static_cast<float>(i))
        .SetEase(tw::Ease::InOutQuad)
        .SetLoops(-1, tw::LoopType::Yoyo);
  }
  e->Step(kFrame);
  tw::Manager& m = e->Tweens();
  for (auto _ : state) {
    m.Update(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_TweenMove10k);

void RunTweenyFloats(benchmark::State& state, int count) {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000 + (i % kCount) / 10).via(tweeny::easing::quadraticInOut));
  }
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) {
      tweeny::tween<float>& t = tweens[i];
      values[i] = t.step(16);
      // Yoyo by hand: turn round at either end.
      float p = t.progress();
      if (p >= 1.0f) t.backward();
      else if (p <= 0.0f) t.forward();
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  Report(state, count);
  state.counters["bytesPerTween"] = static_cast<double>(sizeof(tweeny::tween<float>));
}

void BM_TweenyFloat10k(benchmark::State& state) { RunTweenyFloats(state, kCount); }
BENCHMARK(BM_TweenyFloat10k);

void BM_TweenyFloat100k(benchmark::State& state) { RunTweenyFloats(state, kManyCount); }
BENCHMARK(BM_TweenyFloat100k);

}  // namespace

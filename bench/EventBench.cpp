// One broadcast of a game event to eight subscribed handlers.
#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "game/Manager/EventManager.h"

namespace {

// Times the static event manager in three ways: broadcasting with no argument, broadcasting with
// one object, and an add/remove pair, with handlers that only bump a counter so the dispatch
// dominates the figure.
struct Counter {
  long long hits = 0;
  void OnJoker() { ++hits; }
  void OnItem(engine::Object&) { ++hits; }
};

void BM_BroadcastToEight(benchmark::State& state) {
  Brindle::EventManager::ResetForTests();
  Counter counters[8];
  for (Counter& c : counters) {
    Brindle::EventManager::AddHandler(Brindle::GameEvent::OnJoker, Brindle::EventManager::Bind(&c, &Counter::OnJoker));
  }
  for (auto _ : state) Brindle::EventManager::Broadcast(Brindle::GameEvent::OnJoker);
  benchmark::DoNotOptimize(counters[7].hits);
  // The handlers point into the local array, so they must be gone before it leaves scope; a later
  // broadcast would otherwise write to dead stack memory.
  Brindle::EventManager::ResetForTests();
}
BENCHMARK(BM_BroadcastToEight);

void BM_BroadcastOneValueToEight(benchmark::State& state) {
  Brindle::EventManager::ResetForTests();
  Counter counters[8];
  for (Counter& c : counters) {
    Brindle::EventManager::AddHandler(Brindle::GameEvent::OnSetSlotBaggage,
                                      Brindle::EventManager::Bind(&c, &Counter::OnItem));
  }
  // Built once outside the timed loop, so its construction is not measured; OnItem takes it by
  // reference.
  engine::Object item;
  for (auto _ : state) Brindle::EventManager::Broadcast(Brindle::GameEvent::OnSetSlotBaggage, item);
  benchmark::DoNotOptimize(counters[7].hits);
  Brindle::EventManager::ResetForTests();
}
BENCHMARK(BM_BroadcastOneValueToEight);

void BM_SubscribeAndUnsubscribe(benchmark::State& state) {
  Brindle::EventManager::ResetForTests();
  Counter c;
  for (auto _ : state) {
    Brindle::EventManager::AddHandler(Brindle::GameEvent::OnWin, Brindle::EventManager::Bind(&c, &Counter::OnJoker));
    // Removal passes a second, freshly built binding, so it depends on matching the same object
    // and method, not the same handler instance.
    Brindle::EventManager::RemoveHandler(Brindle::GameEvent::OnWin, Brindle::EventManager::Bind(&c, &Counter::OnJoker));
  }
  Brindle::EventManager::ResetForTests();
}
BENCHMARK(BM_SubscribeAndUnsubscribe);

}  // namespace

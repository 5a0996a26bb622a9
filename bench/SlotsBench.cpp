// The slot and customer side of level play: one merge check over a full row of
// slots that holds nothing to merge (the check every placement schedules), one
// placement that inserts next to its kind and shifts the rest, and one frame of
// nine customers standing at their places. These run a few times per second at
// most; each should stay far below a millisecond of the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/top/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/TweenManager.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/EventManager.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/InstanceManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace {

using namespace Brindle;

constexpr int kSceneIndex = 78;
constexpr int kSlotCount = 7;

// Seven slots, three open rows of three places each holding a standing customer.
struct SlotsRig {
  SlotsRig() {
    engine::Log::SetConsole(false);
    InstanceCaches::ResetAll();
    EventManager::ResetForTests();
    std::string error;
    if (!Assets::IsLoaded()) Assets::Load(BRINDLE_ASSETS_DIR, &error);
    Assets::Data()->levelCount = 4;
    eng = std::make_unique<engine::Engine>();
    eng->RegisterScene(kSceneIndex, "SlotsBench", [](engine::Scene&) {});
    eng->LoadSceneNow(kSceneIndex);
    engine::Scene& scene = eng->ActiveScene();
    {
      engine::Scene::BuildScope scope(scene);
      auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
      gm.data = Assets::Data();
      gm.SetEnabled(false);
      slots = scene.CreateObject("SlotManager").AddComponent<SlotManager>();
      for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject& o = scene.CreateObject("Slot");
        o.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        auto& slot = o.AddComponent<Slot>();
        slot.point = o.GetTransform();
        slots->allSlot.emplace_back(slot);
      }
      ai = scene.CreateObject("AIManager").AddComponent<AIManager>();
      for (int r = 0; r < 3; ++r) {
        engine::GameObject& rowObj = scene.CreateObject("Row");
        auto& row = rowObj.AddComponent<AIRowControl>();
        for (int p = 0; p < 3; ++p) {
          engine::GameObject& place = scene.CreateObject("Place", &rowObj.GetTransform());
          place.GetTransform().SetPosition({r * 3.0f, 0.0f, 8.0f + p * 1.6f});
          row.AIRowSlots.emplace_back(place.AddComponent<AIRowSlot>());
        }
        ai->allRowObj.emplace_back(rowObj);
      }
    }
    for (const auto& row : ai->allRow) {
      for (const auto& place : row->AIRowSlots) {
        engine::GameObject& o = scene.CreateObject("Customer");
        o.GetTransform().SetPosition(place->GetTransform().Position());
        o.AddComponent<engine::nav::NavMeshAgent>();
        o.AddComponent<engine::Animator>();
        auto& customer = o.AddComponent<AIStateManager>();
        customer.AIType = BaggageType::Sushi;
        customer.SetAIRowTarget(*place);
      }
    }
    eng->RunFrames(2);  // everyone starts and stands
  }
  ~SlotsRig() {
    eng.reset();
    InstanceCaches::ResetAll();
    EventManager::ResetForTests();
  }

  Baggage& Item(BaggageType kind) {
    engine::GameObject& o = eng->ActiveScene().CreateObject("Item");
    auto& item = o.AddComponent<Baggage>();
    item.baggageType = kind;
    return item;
  }

  std::unique_ptr<engine::Engine> eng;
  engine::Ref<SlotManager> slots;
  engine::Ref<AIManager> ai;
};

void BM_MergeCheckFullRowNothingWanted(benchmark::State& state) {
  SlotsRig rig;
  const BaggageType kinds[] = {BaggageType::Burger, BaggageType::Burger, BaggageType::Burger, BaggageType::Cake,
                               BaggageType::Cake,   BaggageType::Cake,   BaggageType::Taco};
  for (BaggageType kind : kinds) EventManager::Broadcast(GameEvent::OnSetSlotBaggage, rig.Item(kind));
  int loses = 0;
  EventManager::AddHandler(GameEvent::OnLose, EventManager::Make<>(&rig, "lose", std::function<void()>([&] { ++loses; })));
  for (auto _ : state) {
    rig.slots->MergeControl();
  }
  benchmark::DoNotOptimize(loses);
}
BENCHMARK(BM_MergeCheckFullRowNothingWanted);

void BM_PlacementWithShift(benchmark::State& state) {
  SlotsRig rig;
  std::vector<engine::Ref<Baggage>> items;
  for (BaggageType kind : {BaggageType::Burger, BaggageType::Cake, BaggageType::Donut, BaggageType::Pie,
                           BaggageType::Taco, BaggageType::Burger}) {
    items.emplace_back(rig.Item(kind));
  }
  for (auto _ : state) {
    // Five kinds, then a Burger that goes in at slot 1 and moves four items right.
    for (const auto& item : items) EventManager::Broadcast(GameEvent::OnSetSlotBaggage, *item);
    state.PauseTiming();
    for (const auto& slot : rig.slots->allSlot) slot->ClearSlot();
    rig.slots->allBaggage.clear();
    rig.slots->CancelInvoke();
    rig.eng->Tweens().KillAll();
    // One empty frame drops the killed tweens and cancelled calls; without it both
    // lists grow with every iteration and the run never settles.
    rig.eng->Step(0.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlacementWithShift);

void BM_FrameOfNineStandingCustomers(benchmark::State& state) {
  SlotsRig rig;
  for (auto _ : state) rig.eng->Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameOfNineStandingCustomers);

}  // namespace

#pragma once
// LevelPlayFixture: a small programmatic level for the slot and customer tests.
// Builds, in an empty live scene: the game manager (record linked, disabled so
// the warm-up never changes the clock), a disabled level manager (its queues
// are filled by hand, no spawn schedules run), a row of slots, the customer
// rows with their places and lock covers, two exit points and the two sound
// objects. Items and customers are added per test. Everything is built inside
// one build scope, so fields are set before any Awake.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Bubble.h"
#include "game/AI/AIManager.h"
#include "game/AI/AIRowControl.h"
#include "game/AI/AIRowSlot.h"
#include "game/AI/AIState/AIStateManager.h"
#include "game/Baggage/Baggage.h"
#include "game/Holder/TagHolder.h"
#include "game/Manager/GameManager.h"
#include "game/Manager/LevelManager.h"
#include "game/Slot/Slot.h"
#include "game/Slot/SlotManager.h"

namespace Brindle::testing {

/// What the level is made of; defaults give one open row of three places and five open slots.
struct LevelPlayDesc {
  int level = 1;
  int slotCount = 5;
  /// Slot index → lockOpenLevel for slots the editor locked.
  std::vector<std::pair<int, float>> lockedSlots;
  int rowCount = 3;
  int placesPerRow = 3;
  engine::Vec3 spawnPoint{0.0f, 0.0f, -10.0f};
  engine::Vec3 exitA{-8.0f, 0.0f, 0.0f};
  engine::Vec3 exitB{8.0f, 0.0f, 0.0f};
};

class LevelPlayFixture : public GameFixture {
 protected:
  static constexpr int kTestSceneIndex = 42;
  static constexpr BaggageType kB = BaggageType::Burger;
  static constexpr BaggageType kC = BaggageType::Cake;
  static constexpr BaggageType kD = BaggageType::Donut;
  static constexpr BaggageType kE = BaggageType::Pie;
  static constexpr BaggageType kF = BaggageType::Taco;

  void Build(const LevelPlayDesc& desc = {}) {
    // The game manager loads the save file when created: start each level from the record.
    std::error_code ec;
    std::filesystem::remove(SaveFile(), ec);
    std::filesystem::remove(SaveManager::LastGoodPath(), ec);  // a fresh folder: no last good copy either
    Data().levelCount = desc.level;
    eng->RegisterScene(kTestSceneIndex, "LevelPlay", [](engine::Scene&) {});
    eng->LoadSceneNow(kTestSceneIndex);
    engine::Scene& scene = Scene();
    engine::Scene::BuildScope scope(scene);

    auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
    gm.data = &Data();
    gm.SetEnabled(false);
    level = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    level->gameData = &Data();
    level->SetEnabled(false);

    scene.CreateObject("点击").AddComponent<engine::AudioSource>();
    scene.CreateObject("合成").AddComponent<engine::AudioSource>();

    slots = scene.CreateObject("SlotManager").AddComponent<SlotManager>();
    for (int i = 0; i < desc.slotCount; ++i) {
      engine::GameObject& o = scene.CreateObject("Slot" + std::to_string(i));
      o.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 5.0f});
      auto& slot = o.AddComponent<Slot>();
      slot.point = o.GetTransform();
      engine::GameObject& cover = scene.CreateObject("Lock", &o.GetTransform());
      slot.lockArea = cover;
      for (const auto& [index, openLevel] : desc.lockedSlots) {
        if (index == i) {
          slot.isLock = true;
          slot.lockOpenLevel = openLevel;
        }
      }
      slots->allSlot.emplace_back(slot);
    }

    ai = scene.CreateObject("AIManager").AddComponent<AIManager>();
    ai->GetTransform().SetPosition(desc.spawnPoint);
    for (int r = 0; r < desc.rowCount; ++r) {
      engine::GameObject& rowObj = scene.CreateObject("Row" + std::to_string(r));
      auto& row = rowObj.AddComponent<AIRowControl>();
      row.lockArea = scene.CreateObject("RowLock", &rowObj.GetTransform());
      for (int p = 0; p < desc.placesPerRow; ++p) {
        engine::GameObject& placeObj = scene.CreateObject("Place", &rowObj.GetTransform());
        placeObj.GetTransform().SetPosition({static_cast<float>(r) * 3.0f, 0.0f, -static_cast<float>(p) * 1.5f});
        row.AIRowSlots.emplace_back(placeObj.AddComponent<AIRowSlot>());
      }
      ai->allRowObj.emplace_back(rowObj);
    }

    for (engine::Vec3 at : {desc.exitA, desc.exitB}) {
      engine::GameObject& exitObj = scene.CreateObject("Exit");
      exitObj.SetTag(TagHolder::AIExitPoint_Tag);
      exitObj.GetTransform().SetPosition(at);
    }
  }

  /// A food item of `kind` standing somewhere off the slots.
  Baggage& MakeItem(BaggageType kind) {
    engine::GameObject& o = Scene().CreateObject(std::string(BaggageTypeName(kind)));
    o.GetTransform().SetPosition({0.0f, 1.0f, 10.0f});
    auto& item = o.AddComponent<Baggage>();
    item.baggageType = kind;
    return item;
  }

  /// Sends new items of these kinds to the slots, in order, within this frame.
  std::vector<engine::Ref<Baggage>> Send(std::initializer_list<BaggageType> kinds) {
    std::vector<engine::Ref<Baggage>> sent;
    for (BaggageType kind : kinds) {
      Baggage& item = MakeItem(kind);
      item.ISelected();
      sent.emplace_back(item);
    }
    return sent;
  }

  /// A customer wanting `kind` at `at`; it starts (and claims a place) in the next frame.
  AIStateManager& MakeCustomer(BaggageType kind, engine::Vec3 at = {0.0f, 0.0f, -10.0f}, float speed = 50.0f) {
    engine::GameObject& o = Scene().CreateObject("Customer");
    o.GetTransform().SetPosition(at);
    auto& agent = o.AddComponent<engine::nav::NavMeshAgent>();
    agent.speed = speed;
    agent.acceleration = 0.0f;
    o.AddComponent<engine::Animator>();
    o.AddComponent<engine::render::Bubble>();
    auto& customer = o.AddComponent<AIStateManager>();
    customer.AIType = kind;
    customer.baggageSlot = Scene().CreateObject("Carry", &o.GetTransform()).GetTransform();
    return customer;
  }

  /// A customer standing on `place` already (assigned there, idle).
  AIStateManager& SeatCustomer(BaggageType kind, AIRowSlot& place) {
    AIStateManager& customer = MakeCustomer(kind, place.GetTransform().Position());
    customer.SetAIRowTarget(place);
    return customer;
  }

  AIRowSlot& Place(size_t row, size_t index) { return *ai->allRow.at(row)->AIRowSlots.at(index); }
  Slot& SlotAt(size_t i) { return *slots->allSlot.at(i); }

  /// The kinds recorded by the slots, in row order.
  std::vector<BaggageType> SlotKinds() {
    std::vector<BaggageType> kinds;
    for (const auto& s : slots->allSlot) kinds.push_back(s->baggageType);
    return kinds;
  }

  /// Every item of allBaggage is recorded in exactly one slot, which is its CurrentSlot,
  /// and every slot's kind matches its item.
  void ExpectPairing() {
    for (const auto& ref : slots->allBaggage) {
      ASSERT_TRUE(ref) << "a destroyed item is still listed";
      int recorded = 0;
      for (const auto& s : slots->allSlot) {
        if (s->Baggage == ref.Get()) ++recorded;
      }
      EXPECT_EQ(recorded, 1) << BaggageTypeName(ref->baggageType);
      ASSERT_TRUE(ref->CurrentSlot);
      EXPECT_EQ(ref->CurrentSlot->Baggage.Get(), ref.Get());
    }
    for (const auto& s : slots->allSlot) {
      EXPECT_EQ(s->baggageType, s->Baggage ? s->Baggage->baggageType : BaggageType::None);
    }
  }

  /// Counts OnWin and OnLose broadcasts in `wins` and `loses` (again from 0 on every call).
  void ListenWinLose() {
    wins = 0;
    loses = 0;
    const auto win = EventManager::Make<>(this, "win", std::function<void()>([this] { ++wins; }));
    const auto lose = EventManager::Make<>(this, "lose", std::function<void()>([this] { ++loses; }));
    EventManager::RemoveHandler(GameEvent::OnWin, win);
    EventManager::RemoveHandler(GameEvent::OnLose, lose);
    EventManager::AddHandler(GameEvent::OnWin, win);
    EventManager::AddHandler(GameEvent::OnLose, lose);
  }

  engine::Ref<LevelManager> level;
  engine::Ref<SlotManager> slots;
  engine::Ref<AIManager> ai;
  int wins = 0;
  int loses = 0;
};

}  // namespace Brindle::testing

#include "game/Manager/LevelManager.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/AI/AIManager.h"
#include "game/Data/GameData.h"
#include "game/General/ConveyorBelt.h"
#include "game/Manager/GameManager.h"
#include "game/SO/LevelDataSO.h"

namespace Brindle {
namespace {

constexpr float kStickmanFirstDelay = 0.1f;
constexpr float kStickmanInterval = 2.0f;
constexpr float kBaggageFirstDelay = 0.5f;
constexpr float kBaggageInterval = 0.5f;
constexpr int kFillerCount = 100;
// Draws are over [1, 17): every food kind, never None.
constexpr int kFillerKindEnd = kBaggageKindCount + 1;
constexpr int kItemsPerCustomer = 3;

}  // namespace

void LevelManager::Start() {
  CreateStickmanList();
  InvokeRepeating("SpawnStickman", kStickmanFirstDelay, kStickmanInterval, [this] { SpawnStickman(); });
  InvokeRepeating("SpawnBaggage", kBaggageFirstDelay, kBaggageInterval, [this] { SpawnBaggage(); });
}

void LevelManager::CreateStickmanList() {
  GameData* data = gameData;
  if (!data) {
    if (GameManager* manager = GameManager::Instance()) data = manager->data;
  }
  const int levelCount = data ? data->levelCount : 0;
  const LevelDataSO* table = data ? data->AllSo.LevelDataSO : nullptr;
  const Level* level = table ? table->LevelFor(levelCount) : nullptr;
  if (!level) {
    engine::Log::Warning("LevelManager: level " + std::to_string(levelCount) +
                         " is not in the level table; this level brings no customers");
  }

  if (level) {
    for (const LevelStickmanProperty& group : level->LevelStickmanProperty) {
      for (int i = 0; i < group.StickManCount; ++i) stickmanList.push_back(group.StickManType);
    }
    for (const LevelStickmanProperty& group : level->LevelStickmanProperty) {
      for (int i = 0; i < kItemsPerCustomer * group.StickManCount; ++i) baggageList.push_back(group.StickManType);
    }
  }

  for (int i = 0; i < kFillerCount; ++i) {
    otherBaggageList.push_back(static_cast<BaggageType>(engine::Random::Range(1, kFillerKindEnd)));
  }

  // The first level keeps the authored order, so the tutorial level plays the same every time.
  if (levelCount == 1) return;

  // Each position swaps with one drawn from the whole list (not an unbiased
  // permutation, but the customers' order is what players know).
  const int customers = static_cast<int>(stickmanList.size());
  for (int i = 0; i < static_cast<int>(stickmanList.size()); ++i) {
    const int j = engine::Random::Range(0, customers);
    std::swap(stickmanList[static_cast<size_t>(i)], stickmanList[static_cast<size_t>(j)]);
  }

  // Only the first tenth of the item queue is mixed, from its own generator
  // seeded off the shared one, so one seed still replays the whole level.
  const int length = static_cast<int>(baggageList.size());
  const int k = static_cast<int>(static_cast<double>(length) * 0.1);
  if (k == 0) return;
  const uint64_t seed = (static_cast<uint64_t>(engine::Random::NextU32()) << 32) | engine::Random::NextU32();
  engine::Random::Generator generator(seed);
  for (int i = 0; i < k; ++i) {
    const int j = generator.Range(i, length);
    std::swap(baggageList[static_cast<size_t>(i)], baggageList[static_cast<size_t>(j)]);
  }
}

void LevelManager::SpawnStickman() {
  if (AIManager* ai = AIManager::Instance()) ai->SpawnAI();
}

void LevelManager::SpawnBaggage() {
  if (ConveyorBelt* belt = ConveyorBelt::Instance()) belt->SpawnBaggage();
}

}  // namespace Brindle

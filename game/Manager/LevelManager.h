#pragma once
// LevelManager: turns the current level's record into the three queues of food
// kinds (customers to come, the items they need, random filler) once, before
// the first frame, then drives the level's two heartbeats: a customer spawn
// every 2 s (first after 0.1 s) and a belt spawn every 0.5 s (first after 0.5 s)
// of game time. The queues are public and consumed from the front by the rows
// and the belt. A level number outside the table builds empty customer queues
// (and a log line) rather than reading outside it.
#include <vector>

#include "game/Data/BaggageType.h"
#include "game/Manager/InstanceManager.h"

namespace Brindle {

class GameData;

class LevelManager : public InstanceManager<LevelManager> {
 public:
  /// The game record (set by the scene; falls back to GameManager's).
  GameData* gameData = nullptr;
  /// Percent chance (1..100) that a belt spawn takes from baggageList.
  int mainBaggageRatio = 70;

  /// The fields content sets and copies remap (engine/core/Describe.h).
  template <class V>
  void Describe(V& v) {
    v("mainBaggageRatio", mainBaggageRatio, 1, 100);
  }
  std::vector<BaggageType> stickmanList;
  std::vector<BaggageType> baggageList;
  std::vector<BaggageType> otherBaggageList;

  void Start() override;

  /// Builds the three queues from Levels[levelCount - 1].
  void CreateStickmanList();

 private:
  void SpawnStickman();
  void SpawnBaggage();
};

}  // namespace Brindle

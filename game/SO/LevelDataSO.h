#pragma once
// LevelDataSO: the level table, one Level per level in play order; level
// number n plays Levels[n - 1]. Authored in assets/data/LevelDataSO.json and
// checked by the asset store (never empty, known kinds, counts >= 0).
// Read-only at run time.
#include <vector>

#include "game/Data/BaggageType.h"
#include "game/Data/DataAsset.h"

namespace Brindle {

/// One customer group of a level: StickManCount customers wanting StickManType.
struct LevelStickmanProperty {
  BaggageType StickManType = BaggageType::None;
  int StickManCount = 0;
};

struct Level {
  /// Authored per level; the reward actually paid is GameData::winMoney.
  int winMoney = 0;
  std::vector<Brindle::LevelStickmanProperty> LevelStickmanProperty;
};

class LevelDataSO : public DataAsset {
 public:
  std::vector<Level> Levels;

  /// The record of level number `levelCount` (from 1), or nullptr outside the table.
  const Level* LevelFor(int levelCount) const {
    if (levelCount < 1 || levelCount > static_cast<int>(Levels.size())) return nullptr;
    return &Levels[static_cast<size_t>(levelCount - 1)];
  }
};

}  // namespace Brindle

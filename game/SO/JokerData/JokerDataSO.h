#pragma once
// JokerDataSO: one joker's record (four assets: back, hint, shuffle, time).
// The count held and the price step change in play, survive scene loads and
// are kept in the save file (SaveManager), so a purchase outlives the process;
// the authored values are remembered for a save that has no usable record. The properties
// guard their values: a negative count is ignored, a price level outside
// PriceList is ignored (so repeated increments stop at the last price).
#include <vector>

#include "game/Data/DataAsset.h"

namespace Brindle {

class JokerDataSO : public DataAsset {
 public:
  /// Coin prices of successive purchases, authored.
  std::vector<int> PriceList;

  int JokerCount() const { return jokerCount; }
  /// Stores `value` only when it is 0 or more.
  void SetJokerCount(int value);

  int PriceLevel() const { return priceLevel; }
  /// Stores `value` only when it indexes PriceList (0 <= value < size).
  void SetPriceLevel(int value);

  /// Price of the next purchase: PriceList[PriceLevel()], or 0 with an empty list.
  int CurrentPrice() const;

  /// Count to 0, then price level to 0 through the guarded property.
  void ResetData();

  /// Authored values, as the asset store loads them (bypasses the guards).
  void SetAuthored(int count, int level) {
    jokerCount = authoredCount = count;
    priceLevel = authoredLevel = level;
  }
  /// Back to the values SetAuthored gave (a save file without a usable record).
  void RestoreAuthored() {
    jokerCount = authoredCount;
    priceLevel = authoredLevel;
  }
  int AuthoredCount() const { return authoredCount; }
  int AuthoredLevel() const { return authoredLevel; }

 private:
  int jokerCount = 0;
  int priceLevel = 0;
  int authoredCount = 0;
  int authoredLevel = 0;
};

}  // namespace Brindle

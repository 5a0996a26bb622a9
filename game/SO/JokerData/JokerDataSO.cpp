#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle {

void JokerDataSO::SetJokerCount(int value) {
  if (value >= 0) jokerCount = value;
}

void JokerDataSO::SetPriceLevel(int value) {
  // A negative level would index before the list; it is ignored like one past the end.
  if (value >= 0 && value < static_cast<int>(PriceList.size())) priceLevel = value;
}

int JokerDataSO::CurrentPrice() const {
  if (priceLevel < 0 || priceLevel >= static_cast<int>(PriceList.size())) return 0;
  return PriceList[static_cast<size_t>(priceLevel)];
}

void JokerDataSO::ResetData() {
  jokerCount = 0;
  SetPriceLevel(0);
}

}  // namespace Brindle

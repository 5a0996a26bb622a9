#pragma once
// DataAsset: what every authored data asset has. The asset store (Assets)
// creates and owns the assets for the whole process; components and records
// hold plain non-owning links (pointers) to them, which stay valid until the
// process ends (tests reload the store between cases, with no scene alive).
// `instanceId` is the asset's fixed instance number from its file, so the save
// file's {"instanceID":N} links name the same asset in every run; 0 = none.
#include <string>

namespace Brindle {

struct DataAsset {
  /// The asset's name (its file's stem, e.g. "BackJokerDataSO").
  std::string assetName;
  /// Fixed per asset, unique across the store, never 0.
  int instanceId = 0;
};

}  // namespace Brindle

#pragma once
// AllJokerButtonData: the game record's links to the four joker records,
// held inline in GameData. Links are non-owning (the asset store owns the
// records); an empty link is nullptr. Read by GameData::ResetData.
namespace Brindle {

class JokerDataSO;

struct AllJokerButtonData {
  JokerDataSO* BackJokerDataSO = nullptr;
  JokerDataSO* HintJokerDataSO = nullptr;
  JokerDataSO* ShuffleJokerDataSO = nullptr;
  JokerDataSO* TimeJokerDataSO = nullptr;
};

}  // namespace Brindle

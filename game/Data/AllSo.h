#pragma once
// AllSo: the game record's links to the four data tables, held inline in
// GameData. Links are non-owning (the asset store owns the tables) and are
// never empty once the store has loaded; an empty link is nullptr.
namespace Brindle {

class AISO;
class BaggageSO;
class LevelDataSO;
class ParticleSO;

struct AllSo {
  Brindle::AISO* AISO = nullptr;
  Brindle::BaggageSO* BaggageSO = nullptr;
  Brindle::LevelDataSO* LevelDataSO = nullptr;
  Brindle::ParticleSO* ParticleSO = nullptr;
};

}  // namespace Brindle

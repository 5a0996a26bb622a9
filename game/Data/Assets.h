#pragma once
// Assets: the store of the authored data assets, loaded once at start from
// <assets>/data/*.json and kept for the process (scene loads never touch it).
//
// Files: GameData.json, LevelDataSO.json, BaggageSO.json, AISO.json,
// ParticleSO.json and JokerData/{Back,Hint,Shuffle,Time}JokerDataSO.json.
// Each asset carries a fixed "instanceID" (unique, > 0) that save-file links
// use. Load validates everything; the first problem comes back as one message
// naming the file and the field ("…/LevelDataSO.json: Levels[3]….StickManCount:
// …"), the store is then left empty and the app exits 2.
// Templates: the template tables name their template objects; Load makes an
// empty placeholder object per name in the template scene (not live), and
// BindTemplates() re-links every field to a real template of that name once
// the content loader has put one there. Main thread only.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace Brindle {

class GameData;
class JokerDataSO;
class LevelDataSO;
class BaggageSO;
class AISO;
class ParticleSO;

class Assets {
 public:
  /// Loads and validates every asset under `assetsDir`. Replaces what was loaded.
  static bool Load(const std::filesystem::path& assetsDir, std::string* error);
  static bool IsLoaded();
  /// Drops every asset and the template scene (tests; no scene may link them then).
  static void Unload();

  // The assets (nullptr before a successful Load).
  static GameData* Data();
  static LevelDataSO* LevelData();
  static BaggageSO* Baggage();
  static AISO* Ai();
  static ParticleSO* Particle();
  /// Joker records: "BackJokerDataSO", "HintJokerDataSO", "ShuffleJokerDataSO", "TimeJokerDataSO".
  static JokerDataSO* Joker(std::string_view assetName);

  /// The asset of that type with this instance number, nullptr if none.
  static JokerDataSO* FindJoker(int instanceId);
  static LevelDataSO* FindLevelData(int instanceId);
  static BaggageSO* FindBaggage(int instanceId);
  static AISO* FindAi(int instanceId);
  static ParticleSO* FindParticle(int instanceId);

  /// The scene holding the template objects (not live). Exists after Load.
  static engine::Scene& Templates();
  /// Points each template field at the first non-placeholder template object
  /// of its name, keeping the placeholder where there is none.
  static void BindTemplates();
  /// True when `object` is one of the empty placeholders made by Load.
  static bool IsPlaceholder(const engine::GameObject& object);

  static constexpr std::array<std::string_view, 4> kJokerNames = {"BackJokerDataSO", "HintJokerDataSO",
                                                                   "ShuffleJokerDataSO", "TimeJokerDataSO"};
};

}  // namespace Brindle

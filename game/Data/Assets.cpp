/*
 * Turns the JSON records under the data folder into typed objects in a fresh Store and publishes
 * that Store only once the whole set has passed its checks. Reader does the field checks and
 * throws AssetError, which Load turns into a message and a false result. The jokers and tables are
 * read before the game record, because its links are resolved by instance number against them.
 * Template names are collected while the tables are read, then Bind turns them into objects in the
 * template scene, and BindTemplates repeats that step later. The public lookups read the published
 * Store through Current() and hand out non-owning pointers into it.
 */
#include "game/Data/Assets.h"

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "game/Data/BaggageType.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/AISO.h"
#include "game/SO/BaggageSO.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {
namespace {

using engine::Json;

// One complete set of loaded assets. It owns the records, so the raw links inside GameData stay
// good exactly as long as the Store does. Members are destroyed in reverse order, so the template
// scene goes before the tables whose fields refer to its objects.
struct Store {
  std::unique_ptr<GameData> data;
  std::array<std::unique_ptr<JokerDataSO>, 4> jokers;
  std::unique_ptr<LevelDataSO> levels;
  std::unique_ptr<BaggageSO> baggage;
  std::unique_ptr<AISO> ai;
  std::unique_ptr<ParticleSO> particle;
  std::unique_ptr<engine::Scene> templates;
  std::array<std::string, kBaggageKindCount> baggageTemplateNames;  // by kind - 1
  std::array<std::string, kBaggageKindCount> aiTemplateNames;
  std::string particleTemplateName;
  std::vector<engine::Ref<engine::GameObject>> placeholders;
};

// Holds the published Store, or null before the first successful Load and after Unload. Load fills
// it only with a finished Store, so a non-null pointer means that every record in it is present.
std::unique_ptr<Store>& Current() {
  static std::unique_ptr<Store> store;
  return store;
}

// A separate type so that Load can tell messages that already name their file from other
// exceptions, which need the folder added.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads one asset file; every complaint names the file and the field.
class Reader {
 public:
  // file_ is built from the member path_, not from the moved-from parameter, so path_ must stay
  // declared before file_.
  explicit Reader(std::filesystem::path path) : path_(std::move(path)), file_(path_.string()) {}

  // Never returns, which lets the callers use an iterator or value straight after the check that
  // calls it.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw AssetError(file_ + ": " + field + ": " + what);
  }

  Json Open() const {
    std::string error;
    std::error_code ec;
    // The error_code form does not throw; if the query itself fails it answers false, and the file
    // is reported as missing too.
    if (!std::filesystem::exists(path_, ec)) {
      throw AssetError(file_ + ": the file is missing; restore the game's assets folder");
    }
    auto text = engine::ReadFile(path_, 16u << 20, &error);
    if (!text) throw AssetError(file_ + ": cannot be read (" + error + ")");
    auto json = engine::ParseJson(*text, &error);
    if (!json) throw AssetError(file_ + ": is not valid JSON (" + error + ")");
    if (!json->is_object()) throw AssetError(file_ + ": must hold a JSON object");
    return std::move(*json);
  }

  // Looks up `key` but reports `field`, the full path such as "Levels[3].LevelStickmanProperty".
  // The result refers into `object`, so the parsed document must outlive it.
  const Json& Member(const Json& object, const std::string& key, const std::string& field) const {
    auto it = object.find(key);
    if (it == object.end()) Fail(field, "is missing");
    return *it;
  }

  int Int(const Json& value, const std::string& field, long long min,
          long long max = std::numeric_limits<int>::max()) const {
    if (!value.is_number_integer()) Fail(field, "must be a whole number");
    long long v = 0;
    if (value.is_number_unsigned()) {
      const auto u = value.get<unsigned long long>();
      // An unsigned value above the int range is replaced by the largest long long before the
      // range test, so it cannot wrap to a negative number. For example 5000000000 fails against
      // the default maximum, and the message still shows the number as written.
      v = u > static_cast<unsigned long long>(std::numeric_limits<int>::max()) ? std::numeric_limits<long long>::max()
                                                                               : static_cast<long long>(u);
    } else {
      v = value.get<long long>();
    }
    if (v < min || v > max) {
      Fail(field, "must be from " + std::to_string(min) + " to " + std::to_string(max) + " (found " +
                      value.dump() + ")");
    }
    return static_cast<int>(v);
  }

  float Float(const Json& value, const std::string& field, double min) const {
    if (!value.is_number()) Fail(field, "must be a number");
    const double v = value.get<double>();
    // Tested as a double before narrowing, so the cast below cannot overflow. NaN has to be caught
    // here because it would pass the `v < min` test.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) Fail(field, "is out of range");
    if (v < min) Fail(field, "must be " + std::to_string(min) + " or more (found " + value.dump() + ")");
    return static_cast<float>(v);
  }

  std::string String(const Json& value, const std::string& field) const {
    if (!value.is_string() || value.get<std::string>().empty()) Fail(field, "must be a non-empty name");
    return value.get<std::string>();
  }

  // The minimum of 1 keeps 0 free to mean "no asset", which the Find functions rely on.
  int InstanceId(const Json& object) const {
    return Int(Member(object, "instanceID", "instanceID"), "instanceID", 1);
  }

  /// A link {"instanceID":N}; returns N.
  int Link(const Json& value, const std::string& field) const {
    if (!value.is_object()) Fail(field, "must be a link {\"instanceID\":N}");
    auto it = value.find("instanceID");
    if (it == value.end()) Fail(field + ".instanceID", "is missing");
    return Int(*it, field + ".instanceID", 1);
  }

  // Accepts a kind by exact name or by number: "Donut" and 5 give the same kind, while "donut" is
  // refused.
  BaggageType Kind(const Json& value, const std::string& field) const {
    std::optional<BaggageType> kind;
    if (value.is_string()) {
      kind = BaggageTypeFromName(value.get<std::string>());
    } else if (value.is_number_integer()) {
      const auto n = value.get<long long>();
      if (n >= 1 && n <= kBaggageKindCount) kind = static_cast<BaggageType>(n);
    }
    // "None" is a known name and gets a value above, so the item test is what keeps it out of the
    // level table.
    if (!kind || !IsItemKind(*kind)) {
      Fail(field, "unknown food kind " + value.dump() + " (use one of Burger, Cake, ... Taco)");
    }
    return *kind;
  }

 private:
  std::filesystem::path path_;
  std::string file_;
};

std::unique_ptr<JokerDataSO> LoadJoker(const std::filesystem::path& path, std::string_view name) {
  Reader r(path);
  const Json j = r.Open();
  auto joker = std::make_unique<JokerDataSO>();
  joker->assetName = std::string(name);
  joker->instanceId = r.InstanceId(j);
  const Json& prices = r.Member(j, "PriceList", "PriceList");
  if (!prices.is_array() || prices.empty()) r.Fail("PriceList", "must list at least one price");
  for (size_t i = 0; i < prices.size(); ++i) {
    joker->PriceList.push_back(r.Int(prices[i], "PriceList[" + std::to_string(i) + "]", 0));
  }
  const int count = r.Int(r.Member(j, "jokerCount", "jokerCount"), "jokerCount", 0);
  // The price list must be read first, as its length bounds the level: with three prices,
  // priceLevel may be 0 to 2, so it is a valid index into PriceList.
  const int level = r.Int(r.Member(j, "priceLevel", "priceLevel"), "priceLevel", 0,
                          static_cast<long long>(joker->PriceList.size()) - 1);
  joker->SetAuthored(count, level);
  return joker;
}

std::unique_ptr<LevelDataSO> LoadLevels(const std::filesystem::path& path) {
  Reader r(path);
  const Json j = r.Open();
  auto table = std::make_unique<LevelDataSO>();
  table->assetName = "LevelDataSO";
  table->instanceId = r.InstanceId(j);
  const Json& levels = r.Member(j, "Levels", "Levels");
  if (!levels.is_array() || levels.empty()) r.Fail("Levels", "must list at least one level");
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string at = "Levels[" + std::to_string(i) + "]";
    const Json& lj = levels[i];
    if (!lj.is_object()) r.Fail(at, "must be an object");
    Level level;
    // The one optional field of a level; when absent, the level keeps the default of its type.
    if (auto it = lj.find("winMoney"); it != lj.end()) level.winMoney = r.Int(*it, at + ".winMoney", 0);
    const Json& groups = r.Member(lj, "LevelStickmanProperty", at + ".LevelStickmanProperty");
    if (!groups.is_array()) r.Fail(at + ".LevelStickmanProperty", "must be a list of customer groups");
    long long customers = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::string gat = at + ".LevelStickmanProperty[" + std::to_string(g) + "]";
      if (!groups[g].is_object()) r.Fail(gat, "must be an object");
      LevelStickmanProperty group;
      group.StickManType = r.Kind(r.Member(groups[g], "StickManType", gat + ".StickManType"), gat + ".StickManType");
      // A level of a million customers is a typo, not a design.
      group.StickManCount =
          r.Int(r.Member(groups[g], "StickManCount", gat + ".StickManCount"), gat + ".StickManCount", 0, 10000);
      customers += group.StickManCount;
      level.LevelStickmanProperty.push_back(group);
    }
    // Single groups may hold zero customers, but not the whole level: counts 0 and 3 pass, while 0
    // and 0, or an empty list, fail.
    if (customers == 0) r.Fail(at + ".LevelStickmanProperty", "a level needs at least one customer");
    table->Levels.push_back(std::move(level));
  }
  return table;
}

// Reads only the instance number and the template names. The table's own fields stay unbound until
// Bind looks up `names`, since the template scene does not exist yet at this point.
template <class So>
std::unique_ptr<So> LoadTemplateTable(const std::filesystem::path& path, std::string_view assetName,
                                      std::string_view prefix, std::array<std::string, kBaggageKindCount>& names) {
  Reader r(path);
  const Json j = r.Open();
  auto table = std::make_unique<So>();
  table->assetName = std::string(assetName);
  table->instanceId = r.InstanceId(j);
  // Each kind's field is the one named after it ("Donut", "AI_Donut"), whatever the declared order.
  for (BaggageType kind : kAllBaggageKinds) {
    const std::string key = std::string(prefix) + std::string(BaggageTypeName(kind));
    // Kinds count from 1 and the array from 0, so Donut (5) with prefix "AI_" reads key "AI_Donut"
    // into slot 4. Bind uses the same index.
    names[static_cast<size_t>(kind) - 1] = r.String(r.Member(j, key, key), key);
  }
  return table;
}

// Needs the jokers and the four tables already in `store`: they bound levelCount and are the
// targets of the links. The record moves into the store only after its last check, and the
// returned pointer does not own it.
GameData* LoadGameData(const std::filesystem::path& path, Store& store) {
  Reader r(path);
  const Json j = r.Open();
  auto data = std::make_unique<GameData>();
  data->assetName = "GameData";
  data->instanceId = r.InstanceId(j);
  data->totalMoney = r.Float(r.Member(j, "totalMoney", "totalMoney"), "totalMoney", 0.0);
  // At least 1 and at most the number of levels in the table: with 20 levels, 20 is accepted and
  // 21 refused.
  data->levelCount = r.Int(r.Member(j, "levelCount", "levelCount"), "levelCount", 1,
                           static_cast<long long>(store.levels->Levels.size()));
  data->winMoney = r.Float(r.Member(j, "winMoney", "winMoney"), "winMoney", 0.0);
  data->conveyorSpeed = r.Float(r.Member(j, "conveyorSpeed", "conveyorSpeed"), "conveyorSpeed", 0.0);
  // The save file refuses a stopped or wild belt; the shipped record may not start with one.
  if (!(data->conveyorSpeed > 0.0f) || data->conveyorSpeed > SaveManager::kMaxConveyorSpeed) {
    r.Fail("conveyorSpeed", "must be above 0 and at most " +
                                std::to_string(static_cast<int>(SaveManager::kMaxConveyorSpeed)));
  }

  const Json& jokers = r.Member(j, "AllJokerButtonSO", "AllJokerButtonSO");
  if (!jokers.is_object()) r.Fail("AllJokerButtonSO", "must be an object of four links");
  // The order must match Assets::kJokerNames, because index i picks both the JSON key and the
  // field it fills.
  JokerDataSO** jokerLinks[] = {&data->AllJokerButtonSO.BackJokerDataSO, &data->AllJokerButtonSO.HintJokerDataSO,
                                &data->AllJokerButtonSO.ShuffleJokerDataSO, &data->AllJokerButtonSO.TimeJokerDataSO};
  for (size_t i = 0; i < 4; ++i) {
    const std::string key(Assets::kJokerNames[i]);
    const std::string field = "AllJokerButtonSO." + key;
    const int id = r.Link(r.Member(jokers, key, field), field);
    for (auto& joker : store.jokers) {
      if (joker->instanceId == id) *jokerLinks[i] = joker.get();
    }
    // The links start as nullptr, so one that is still null after the search matched no joker.
    if (!*jokerLinks[i]) r.Fail(field, "instanceID " + std::to_string(id) + " names no joker record");
    // Two jokers on one record would share their count and price.
    for (size_t k = 0; k < i; ++k) {
      if (*jokerLinks[k] == *jokerLinks[i]) {
        r.Fail(field, "instanceID " + std::to_string(id) + " is already the record of AllJokerButtonSO." +
                          std::string(Assets::kJokerNames[k]) + "; each joker needs its own record");
      }
    }
  }

  const Json& tables = r.Member(j, "AllSo", "AllSo");
  if (!tables.is_object()) r.Fail("AllSo", "must be an object of four links");
  // There is one asset of each table type, so the link needs no search: the number in the file
  // must simply equal that asset's own. The pointers are set below once the four links agree.
  auto link = [&](const char* key, int expected) {
    const std::string field = std::string("AllSo.") + key;
    const int id = r.Link(r.Member(tables, key, field), field);
    if (id != expected) r.Fail(field, "instanceID " + std::to_string(id) + " names no " + key + " asset");
  };
  link("AISO", store.ai->instanceId);
  link("BaggageSO", store.baggage->instanceId);
  link("LevelDataSO", store.levels->instanceId);
  link("ParticleSO", store.particle->instanceId);
  data->AllSo.AISO = store.ai.get();
  data->AllSo.BaggageSO = store.baggage.get();
  data->AllSo.LevelDataSO = store.levels.get();
  data->AllSo.ParticleSO = store.particle.get();
  store.data = std::move(data);
  return store.data.get();
}

// Finds the first real object of that name, passing over those about to be destroyed and
// placeholders, or returns nullptr.
engine::GameObject* FindTemplate(const Store& store, const std::string& name) {
  for (const auto& object : store.templates->Objects()) {
    if (object->Name() != name || object->IsDestroyPending()) continue;
    if (!Assets::IsPlaceholder(*object)) return object.get();
  }
  return nullptr;
}

// Prefers a real template, then an existing placeholder, and only then makes a new one. Fields
// that share a name therefore share one object, and repeated binding does not pile up
// placeholders.
engine::GameObject* TemplateOrPlaceholder(Store& store, const std::string& name) {
  if (engine::GameObject* real = FindTemplate(store, name)) return real;
  for (const auto& p : store.placeholders) {
    // The reference is tested before use, since the object it points to may be gone from the
    // scene.
    if (p && p->Name() == name) return p.Get();
  }
  engine::GameObject& made = store.templates->CreateObject(name);
  store.placeholders.emplace_back(&made);
  return &made;
}

// Points the template fields of the three tables at objects in the template scene. It can run
// again at any time after Load: each field is looked up afresh by its stored name, so a
// placeholder gives way to a real template once one exists.
void Bind(Store& store) {
  for (BaggageType kind : kAllBaggageKinds) {
    const size_t i = static_cast<size_t>(kind) - 1;
    store.baggage->Field(kind)->Reset(TemplateOrPlaceholder(store, store.baggageTemplateNames[i]));
    store.ai->Field(kind)->Reset(TemplateOrPlaceholder(store, store.aiTemplateNames[i]));
  }
  store.particle->baggageMerge_Part.Reset(TemplateOrPlaceholder(store, store.particleTemplateName));
}

// Runs after the seven other assets and the game record are loaded, because numbers must be unique
// across types too. The file checked later gets the blame: if LevelDataSO and GameData both use 7,
// the message names GameData.json.
void CheckUniqueIds(const Store& store, const std::filesystem::path& dataDir) {
  std::set<int> seen;
  auto check = [&](const DataAsset& asset, const std::filesystem::path& file) {
    if (!seen.insert(asset.instanceId).second) {
      throw AssetError(file.string() + ": instanceID: " + std::to_string(asset.instanceId) +
                       " is already used by another asset; give every asset its own number");
    }
  };
  check(*store.levels, dataDir / "LevelDataSO.json");
  check(*store.baggage, dataDir / "BaggageSO.json");
  check(*store.ai, dataDir / "AISO.json");
  check(*store.particle, dataDir / "ParticleSO.json");
  for (size_t i = 0; i < 4; ++i) {
    check(*store.jokers[i], dataDir / "JokerData" / (std::string(Assets::kJokerNames[i]) + ".json"));
  }
  check(*store.data, dataDir / "GameData.json");
}

}  // namespace

// Builds everything in a local Store, so a failure leaves Current() as it was, including a set
// loaded earlier. Success replaces that set and destroys it, which ends the life of pointers
// handed out before.
bool Assets::Load(const std::filesystem::path& assetsDir, std::string* error) {
  const std::filesystem::path dataDir = assetsDir / "data";
  auto store = std::make_unique<Store>();
  try {
    for (size_t i = 0; i < 4; ++i) {
      store->jokers[i] = LoadJoker(dataDir / "JokerData" / (std::string(kJokerNames[i]) + ".json"), kJokerNames[i]);
    }
    store->levels = LoadLevels(dataDir / "LevelDataSO.json");
    store->baggage = LoadTemplateTable<BaggageSO>(dataDir / "BaggageSO.json", "BaggageSO", "", store->baggageTemplateNames);
    store->ai = LoadTemplateTable<AISO>(dataDir / "AISO.json", "AISO", "AI_", store->aiTemplateNames);
    {
      Reader r(dataDir / "ParticleSO.json");
      const Json j = r.Open();
      store->particle = std::make_unique<ParticleSO>();
      store->particle->assetName = "ParticleSO";
      store->particle->instanceId = r.InstanceId(j);
      store->particleTemplateName = r.String(r.Member(j, "baggageMerge_Part", "baggageMerge_Part"), "baggageMerge_Part");
    }
    // Must follow the loads above, whose records it links to; the uniqueness check comes last
    // because it reads the game record as well.
    LoadGameData(dataDir / "GameData.json", *store);
    CheckUniqueIds(*store, dataDir);
  } catch (const AssetError& e) {
    if (error) *error = e.what();
    return false;
  } catch (const std::exception& e) {
    if (error) *error = dataDir.string() + ": " + e.what();
    return false;
  }
  // The scene has to exist before Bind, which searches it and creates placeholders in it.
  store->templates = std::make_unique<engine::Scene>("Templates", -1, false);
  Bind(*store);
  Current() = std::move(store);
  return true;
}

bool Assets::IsLoaded() { return Current() != nullptr; }
void Assets::Unload() { Current().reset(); }

// These pointers last until the next successful Load or Unload, so a caller that may outlive
// either should ask again.
GameData* Assets::Data() { return Current() ? Current()->data.get() : nullptr; }
LevelDataSO* Assets::LevelData() { return Current() ? Current()->levels.get() : nullptr; }
BaggageSO* Assets::Baggage() { return Current() ? Current()->baggage.get() : nullptr; }
AISO* Assets::Ai() { return Current() ? Current()->ai.get() : nullptr; }
ParticleSO* Assets::Particle() { return Current() ? Current()->particle.get() : nullptr; }

JokerDataSO* Assets::Joker(std::string_view assetName) {
  if (!Current()) return nullptr;
  for (auto& joker : Current()->jokers) {
    if (joker->assetName == assetName) return joker.get();
  }
  return nullptr;
}

JokerDataSO* Assets::FindJoker(int instanceId) {
  // 0 is the "no asset" number, so an empty link gives nullptr without a search.
  if (!Current() || instanceId == 0) return nullptr;
  for (auto& joker : Current()->jokers) {
    if (joker->instanceId == instanceId) return joker.get();
  }
  return nullptr;
}

namespace {
// Gives the one asset of its type if the number matches. A link that carries the number of another
// type's asset yields nullptr rather than a wrong record.
template <class T>
T* ById(const std::unique_ptr<T>& asset, int instanceId) {
  return (asset && instanceId != 0 && asset->instanceId == instanceId) ? asset.get() : nullptr;
}
}  // namespace

LevelDataSO* Assets::FindLevelData(int id) { return Current() ? ById(Current()->levels, id) : nullptr; }
BaggageSO* Assets::FindBaggage(int id) { return Current() ? ById(Current()->baggage, id) : nullptr; }
AISO* Assets::FindAi(int id) { return Current() ? ById(Current()->ai, id) : nullptr; }
ParticleSO* Assets::FindParticle(int id) { return Current() ? ById(Current()->particle, id) : nullptr; }

// The reference belongs to the current Store and dies with it on Unload or a reload. The fallback
// scene is shared by every call made while nothing is loaded.
engine::Scene& Assets::Templates() {
  if (Current()) return *Current()->templates;
  static engine::Scene none("Templates", -1, false);  // before Load: an empty scene, never null
  return none;
}

// To be called after real templates have been put into Templates(); until then the fields keep the
// placeholders from Load. Does nothing when no store is loaded.
void Assets::BindTemplates() {
  if (Current()) Bind(*Current());
}

// Compares addresses, not names, so a real template that has the same name as a placeholder
// answers false. FindTemplate depends on this to choose between the two.
bool Assets::IsPlaceholder(const engine::GameObject& object) {
  if (!Current()) return false;
  for (const auto& p : Current()->placeholders) {
    if (p.Get() == &object) return true;
  }
  return false;
}

}  // namespace Brindle

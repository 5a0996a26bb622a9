/*
 * Checks that Assets::Load accepts the shipped data with its numbers, links, level table and
 * templates as the game expects, and refuses damaged data with a one-line message. The fixture
 * keeps a private copy of the data folder; Read, Write and Edit change files in it and LoadCopy
 * loads it in place of the shipped set. The first tests read the shipped assets that are already
 * loaded. The table at the end breaks one thing per case in a fresh copy and looks for the file
 * and field in the error.
 */
#include "game/Data/Assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "GameFixture.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "game/SO/AISO.h"
#include "game/SO/BaggageSO.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"
#include "game/SO/ParticleSO.h"

namespace Brindle {
namespace {

namespace fs = std::filesystem;

// Each case copies the shipped assets, breaks one file, and expects Load to refuse it.
class AssetsTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    copy = dataDir / "assets";
    fs::create_directories(copy);
    // Copied to a scratch folder so that the breakers never touch the shipped files.
    fs::copy(fs::path(BRINDLE_ASSETS_DIR) / "data", copy / "data", fs::copy_options::recursive);
  }

 public:  // the breakers of the table below edit the copy

  engine::Json Read(const std::string& file) {
    // A file that is missing or does not parse gives a null value here, not a failure.
    return engine::ParseJson(engine::ReadFile(copy / "data" / file).value_or("")).value_or(engine::Json());
  }
  void Write(const std::string& file, const std::string& text) {
    // Replaces the whole file. The stream closes when the function returns, so the text is on disk
    // before LoadCopy reads it.
    std::ofstream out(copy / "data" / file, std::ios::trunc);
    out << text;
  }
  // Writes the edited value back as well-formed JSON, so a refusal afterwards is about the content
  // and not the syntax.
  void Edit(const std::string& file, const std::function<void(engine::Json&)>& edit) {
    engine::Json j = Read(file);
    edit(j);
    Write(file, j.dump());
  }
  /// Loads the copy; returns the error ("" on success).
  std::string LoadCopy() {
    // Without this the shipped assets would still be loaded, and IsLoaded after a refused copy
    // would say nothing about the copy.
    Assets::Unload();
    std::string error;
    return Assets::Load(copy, &error) ? std::string() : error;
  }

  fs::path copy;
};

TEST_F(AssetsTest, ShippedAssetsLoadWithFixedNumbersAndLinks) {
  ASSERT_TRUE(Assets::IsLoaded());
  GameData* data = Assets::Data();
  EXPECT_EQ(data->instanceId, 1001);
  EXPECT_EQ(data->levelCount, 1);
  EXPECT_EQ(data->conveyorSpeed, 1.0f);
  EXPECT_EQ(data->AllSo.LevelDataSO, Assets::LevelData());
  EXPECT_EQ(data->AllSo.BaggageSO, Assets::Baggage());
  EXPECT_EQ(data->AllSo.AISO, Assets::Ai());
  EXPECT_EQ(data->AllSo.ParticleSO, Assets::Particle());
  EXPECT_EQ(data->AllJokerButtonSO.BackJokerDataSO, Assets::Joker("BackJokerDataSO"));
  EXPECT_EQ(data->AllJokerButtonSO.TimeJokerDataSO, Assets::Joker("TimeJokerDataSO"));
  EXPECT_EQ(Assets::FindJoker(1102), Assets::Joker("HintJokerDataSO"));
  EXPECT_EQ(Assets::FindJoker(1201), nullptr);  // an AISO number is no joker
  // 1203 is the level table's number; the broken joker link further down uses it as a number that
  // exists but has the wrong type.
  EXPECT_EQ(Assets::FindLevelData(1203), Assets::LevelData());
  EXPECT_EQ(Assets::FindLevelData(0), nullptr);
  std::set<int> ids{data->instanceId, Assets::LevelData()->instanceId, Assets::Baggage()->instanceId,
                    Assets::Ai()->instanceId, Assets::Particle()->instanceId};
  for (auto name : Assets::kJokerNames) ids.insert(Assets::Joker(name)->instanceId);
  // The game data, four tables and four jokers: nine numbers, and a set of nine means that no two
  // are equal.
  EXPECT_EQ(ids.size(), 9u);
  // Zero finds nothing, as FindLevelData(0) shows, so no asset may carry it.
  EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(AssetsTest, LevelTableFollowsTheDifficultyCurve) {
  const auto& levels = Assets::LevelData()->Levels;
  ASSERT_GE(levels.size(), 100u);
  auto customers = [](const Level& l) {
    int n = 0;
    for (const auto& g : l.LevelStickmanProperty) n += g.StickManCount;
    return n;
  };
  auto kinds = [](const Level& l) {
    std::set<BaggageType> k;
    for (const auto& g : l.LevelStickmanProperty) {
      // Groups with a count of zero bring no customers, so their kind is not counted; a kind found
      // in two groups counts once.
      if (g.StickManCount > 0) k.insert(g.StickManType);
    }
    return k.size();
  };
  // The gentle first level.
  EXPECT_GE(customers(levels[0]), 2);
  EXPECT_LE(customers(levels[0]), 3);
  EXPECT_LE(kinds(levels[0]), 2u);
  for (size_t i = 1; i < levels.size(); ++i) {
    // Entry 0 is level 1, so this loop begins at level 2.
    const int level = static_cast<int>(i) + 1;
    for (const auto& g : levels[i].LevelStickmanProperty) EXPECT_TRUE(IsItemKind(g.StickManType));
    // From level 5 a level is long enough to be worth its reward.
    if (level >= 5) {
      EXPECT_GE(customers(levels[i]), 13) << "level " << level;
    }
    // A sawtooth, not a cliff: every fifth level from 10 brings more kinds than its neighbours.
    if (level >= 10 && level % 5 == 0 && i + 1 < levels.size()) {
      // Level 10 is entry 9 and must have more kinds than entries 8 and 10, levels 9 and 11. A
      // last level has no right-hand neighbour, so the condition above leaves it out.
      EXPECT_GT(kinds(levels[i]), kinds(levels[i - 1])) << "level " << level;
      EXPECT_GT(kinds(levels[i]), kinds(levels[i + 1])) << "level " << level;
    }
  }
}

TEST_F(AssetsTest, TemplateFieldsFollowTheKindsNamesNotTheDeclaredOrder) {
  BaggageSO* items = Assets::Baggage();
  AISO* customers = Assets::Ai();
  for (BaggageType kind : kAllBaggageKinds) {
    engine::Ref<engine::GameObject> item = items->Template(kind);
    engine::Ref<engine::GameObject> customer = customers->Template(kind);
    ASSERT_TRUE(item) << BaggageTypeName(kind);
    ASSERT_TRUE(customer) << BaggageTypeName(kind);
    EXPECT_EQ(item->Name(), BaggageTypeName(kind));
    EXPECT_EQ(customer->Name(), "AI_" + std::string(BaggageTypeName(kind)));
  }
  // Donut and French are compared by field, so that a template bound to the other's field would be
  // noticed.
  EXPECT_EQ(items->Template(BaggageType::Donut).Get(), items->Donut.Get());
  EXPECT_NE(items->Template(BaggageType::Donut).Get(), items->French.Get());
  EXPECT_EQ(customers->Template(BaggageType::French).Get(), customers->AI_French.Get());
  EXPECT_FALSE(items->Template(BaggageType::None));
  // A number outside the declared kinds must give an empty reference.
  EXPECT_FALSE(customers->Template(static_cast<BaggageType>(40)));
  ASSERT_TRUE(Assets::Particle()->baggageMerge_Part);
}

TEST_F(AssetsTest, BindTemplatesPrefersARealTemplateOverThePlaceholder) {
  engine::Ref<engine::GameObject> before = Assets::Baggage()->Template(BaggageType::Donut);
  ASSERT_TRUE(before);
  EXPECT_TRUE(Assets::IsPlaceholder(*before));
  // Two templates are now called Donut, and binding again has to pick the one that is not a
  // placeholder.
  engine::GameObject& real = Assets::Templates().CreateObject("Donut");
  Assets::BindTemplates();
  EXPECT_EQ(Assets::Baggage()->Template(BaggageType::Donut).Get(), &real);
  EXPECT_FALSE(Assets::IsPlaceholder(real));
  ASSERT_TRUE(Assets::Baggage()->French);
  EXPECT_TRUE(Assets::IsPlaceholder(*Assets::Baggage()->French));  // no real French template yet
}

// The control for the broken cases below: copying alone does no harm, so a refusal there comes
// from the edit.
TEST_F(AssetsTest, CopyOfTheShippedAssetsLoads) { EXPECT_EQ(LoadCopy(), ""); }

struct BadAsset {
  const char* name;
  std::function<void(AssetsTest&)> breakIt;
  const char* file;   // the message names this file...
  const char* field;  // ...and this field
};

TEST_F(AssetsTest, BrokenAssetsAreRefusedWithOneMessageNamingFileAndField) {
  const BadAsset cases[] = {
      {"missing file", [](AssetsTest& t) { fs::remove(t.copy / "data" / "LevelDataSO.json"); }, "LevelDataSO.json",
       "missing"},
      {"malformed", [](AssetsTest& t) { t.Write("AISO.json", "{\"instanceID\": 1201,"); }, "AISO.json", "JSON"},
      {"not an object", [](AssetsTest& t) { t.Write("ParticleSO.json", "[]"); }, "ParticleSO.json", "object"},
      {"empty level table", [](AssetsTest& t) { t.Edit("LevelDataSO.json", [](auto& j) { j["Levels"] = engine::Json::array(); }); },
       "LevelDataSO.json", "Levels"},
      {"unknown kind",
       [](AssetsTest& t) {
         // The message gives the full path with indexes counted from 0, so Levels[2] is the third
         // level.
         t.Edit("LevelDataSO.json", [](auto& j) { j["Levels"][2]["LevelStickmanProperty"][0]["StickManType"] = "Pizza"; });
       },
       "LevelDataSO.json", "Levels[2].LevelStickmanProperty[0].StickManType"},
      {"None is no customer kind",
       [](AssetsTest& t) {
         // None is a member of BaggageType, so being a known name is not enough: a customer must
         // want a real item.
         t.Edit("LevelDataSO.json", [](auto& j) { j["Levels"][0]["LevelStickmanProperty"][0]["StickManType"] = "None"; });
       },
       "LevelDataSO.json", "StickManType"},
      {"negative count",
       [](AssetsTest& t) {
         t.Edit("LevelDataSO.json", [](auto& j) { j["Levels"][4]["LevelStickmanProperty"][1]["StickManCount"] = -2; });
       },
       "LevelDataSO.json", "Levels[4].LevelStickmanProperty[1].StickManCount"},
      {"level without customers",
       [](AssetsTest& t) {
         // The group list itself is at fault here, so the expected path stops before any group
         // index.
         t.Edit("LevelDataSO.json", [](auto& j) { j["Levels"][3]["LevelStickmanProperty"] = engine::Json::array(); });
       },
       "LevelDataSO.json", "Levels[3].LevelStickmanProperty"},
      {"negative joker count",
       [](AssetsTest& t) { t.Edit("JokerData/HintJokerDataSO.json", [](auto& j) { j["jokerCount"] = -1; }); },
       "HintJokerDataSO.json", "jokerCount"},
      {"empty price list",
       [](AssetsTest& t) {
         t.Edit("JokerData/TimeJokerDataSO.json", [](auto& j) { j["PriceList"] = engine::Json::array(); });
       },
       "TimeJokerDataSO.json", "PriceList"},
      {"price level past the list",
       [](AssetsTest& t) { t.Edit("JokerData/BackJokerDataSO.json", [](auto& j) { j["priceLevel"] = 3; }); },
       "BackJokerDataSO.json", "priceLevel"},
      {"price as text",
       [](AssetsTest& t) { t.Edit("JokerData/BackJokerDataSO.json", [](auto& j) { j["PriceList"][1] = "200"; }); },
       "BackJokerDataSO.json", "PriceList[1]"},
      {"missing template field",
       [](AssetsTest& t) { t.Edit("BaggageSO.json", [](auto& j) { j.erase("Donut"); }); }, "BaggageSO.json", "Donut"},
      {"empty template name",
       [](AssetsTest& t) { t.Edit("AISO.json", [](auto& j) { j["AI_Taco"] = ""; }); }, "AISO.json", "AI_Taco"},
      {"link to nothing",
       [](AssetsTest& t) {
         // No asset has this number, so the link leads nowhere.
         t.Edit("GameData.json", [](auto& j) { j["AllSo"]["LevelDataSO"]["instanceID"] = 4242; });
       },
       "GameData.json", "AllSo.LevelDataSO"},
      {"joker link to a table",
       [](AssetsTest& t) {
         // This number does exist, but it belongs to the level table: a link must fit the type of
         // its field, not just find something.
         t.Edit("GameData.json", [](auto& j) { j["AllJokerButtonSO"]["HintJokerDataSO"]["instanceID"] = 1203; });
       },
       "GameData.json", "AllJokerButtonSO.HintJokerDataSO"},
      {"level beyond the table",
       [](AssetsTest& t) { t.Edit("GameData.json", [](auto& j) { j["levelCount"] = 5000; }); }, "GameData.json",
       "levelCount"},
      {"money as text",
       [](AssetsTest& t) { t.Edit("GameData.json", [](auto& j) { j["totalMoney"] = "0"; }); }, "GameData.json",
       "totalMoney"},
      {"duplicate instance number",
       [](AssetsTest& t) {
         t.Edit("ParticleSO.json", [](auto& j) { j["instanceID"] = 1202; });
         // The link is changed to match, so that the repeated number is what gets reported and not
         // a link to the old one.
         t.Edit("GameData.json", [](auto& j) { j["AllSo"]["ParticleSO"]["instanceID"] = 1202; });
       },
       "ParticleSO.json", "instanceID: 1202 is already used"},
      {"zero instance number",
       [](AssetsTest& t) { t.Edit("AISO.json", [](auto& j) { j["instanceID"] = 0; }); }, "AISO.json", "instanceID"},
  };
  for (const BadAsset& c : cases) {
    // Starts again from a full copy, so that one case's damage does not reach the next.
    fs::remove_all(copy);
    fs::create_directories(copy);
    fs::copy(fs::path(BRINDLE_ASSETS_DIR) / "data", copy / "data", fs::copy_options::recursive);
    c.breakIt(*this);
    const std::string error = LoadCopy();
    EXPECT_FALSE(error.empty()) << c.name;
    // A refused load must leave nothing loaded, not a half-filled set.
    EXPECT_FALSE(Assets::IsLoaded()) << c.name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    EXPECT_NE(error.find(c.file), std::string::npos) << c.name << ": " << error;
    // Looks for the text anywhere in the message, so a case may name just the end of a path, as
    // the None case does with StickManType.
    EXPECT_NE(error.find(c.field), std::string::npos) << c.name << ": " << error;
  }
  // The fixture's TearDown needs nothing loaded; the next test's SetUp reloads the shipped assets.
}

}  // namespace
}  // namespace Brindle

// The jokers' counts and price levels in the save file: kept across a reload of
// the assets (what a new process does), and put back to the authored values,
// with one log line, when the record is missing or damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameFixture.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/Data/Assets.h"
#include "game/Data/GameData.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/JokerData/JokerDataSO.h"

namespace Brindle {
namespace {

// Joker counts and price levels live in the loaded assets, not in the record's own fields. The
// tests therefore write a save, make the live values differ from the expected ones with Relaunch
// or a setter, and only then load, so a right result cannot be a leftover.
class SaveJokerRecordsTest : public testing::GameFixture {
 protected:
  // Looks the joker up on each call. Relaunch unloads the assets, so a reference taken before it
  // must not be used after it.
  static JokerDataSO& Joker(const char* name) { return *Assets::Joker(name); }

  // Replaces the whole file, in binary so the bytes stay as given. The stream closes on return, so
  // a load right after it reads the full text.
  void WriteSave(const std::string& text) {
    std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
    out << text;
  }

  /// What a new process holds: the assets read again from their files.
  void Relaunch() {
    Assets::Unload();
    std::string error;
    ASSERT_TRUE(Assets::Load(BRINDLE_ASSETS_DIR, &error)) << error;
  }

  /// A valid save of the shipped record with the joker records edited.
  std::string SaveWithRecords(const std::function<void(engine::Json&)>& edit) {
    // The jokers' present counts and levels go into the records here, so a test must set them
    // before it calls this. The edit gets a reference and may replace the whole member.
    engine::Json j = SaveManager::ToJson(Data());
    edit(j["JokerRecords"]);
    return engine::DumpJson(j);
  }
};

TEST_F(SaveJokerRecordsTest, CountsAndPriceLevelsSurviveANewProcess) {
  // Read before the change, because the checks below build on it: with 2 shipped, the purchase
  // makes 5, and the load has to give 5 again.
  const int authored = Joker("HintJokerDataSO").JokerCount();
  Joker("HintJokerDataSO").SetJokerCount(authored + 3);  // a purchase
  Joker("HintJokerDataSO").SetPriceLevel(1);
  Joker("TimeJokerDataSO").SetJokerCount(0);  // all used
  Data().totalMoney = 55.0f;
  ASSERT_TRUE(SaveManager::SaveData(&Data()));

  // The assertion after this proves that the purchase is gone from memory, so the raised count can
  // come back only from the file.
  Relaunch();
  ASSERT_EQ(Joker("HintJokerDataSO").JokerCount(), authored) << "a fresh process starts from the authored values";
  engine::Log::ClearMemory();
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Joker("HintJokerDataSO").JokerCount(), authored + 3);
  EXPECT_EQ(Joker("HintJokerDataSO").PriceLevel(), 1);
  EXPECT_EQ(Joker("TimeJokerDataSO").JokerCount(), 0) << "used jokers are not handed out again";
  EXPECT_EQ(Joker("BackJokerDataSO").JokerCount(), Joker("BackJokerDataSO").AuthoredCount());
  EXPECT_EQ(Data().totalMoney, 55.0f);
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(SaveJokerRecordsTest, ASaveFromBeforeJokersWereKeptStartsThemFromTheAuthoredValues) {
  // The first line of the file an older build wrote: no joker records at all.
  WriteSave(
      "{\"totalMoney\":120.0,\"levelCount\":4,\"winMoney\":120.0,\"conveyorSpeed\":1.0,"
      "\"AllJokerButtonSO\":{\"BackJokerDataSO\":{\"instanceID\":1101},\"HintJokerDataSO\":{\"instanceID\":1102},"
      "\"ShuffleJokerDataSO\":{\"instanceID\":1103},\"TimeJokerDataSO\":{\"instanceID\":1104}},"
      "\"AllSo\":{\"AISO\":{\"instanceID\":1201},\"BaggageSO\":{\"instanceID\":1202},"
      "\"LevelDataSO\":{\"instanceID\":1203},\"ParticleSO\":{\"instanceID\":1204}}}");
  // 9 is not the authored count, so the check below fails if a load leaves the jokers alone when
  // their records are absent.
  Joker("ShuffleJokerDataSO").SetJokerCount(9);
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 4);
  EXPECT_EQ(Data().totalMoney, 120.0f);
  EXPECT_EQ(Joker("ShuffleJokerDataSO").JokerCount(), Joker("ShuffleJokerDataSO").AuthoredCount());
  // One line stands for the whole missing member, not one for each joker.
  ASSERT_EQ(engine::Log::Lines().size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("JokerRecords"));
  // The next save adds them, and the file still starts with the members older builds read.
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  const std::string text = *engine::ReadFile(SaveFile());
  // A backward search from position 0 can match only at 0, so this tests the prefix.
  EXPECT_EQ(text.rfind("{\"totalMoney\":120.0,\"levelCount\":4,", 0), 0u);
  EXPECT_NE(text.find(",\"JokerRecords\":{\"BackJokerDataSO\":{\"jokerCount\":"), std::string::npos);
}

TEST_F(SaveJokerRecordsTest, ADamagedRecordPutsOnlyThatJokerBackWithOneLine) {
  struct Case {
    const char* name;
    std::function<void(engine::Json&)> edit;
  };
  // Each edit damages the hint joker alone. 99999999999 is a whole number but above 2147483647,
  // the largest 32-bit int, so it must be refused and not cut down to some other count.
  const Case cases[] = {
      {"entry missing", [](engine::Json& r) { r.erase("HintJokerDataSO"); }},
      {"entry not an object", [](engine::Json& r) { r["HintJokerDataSO"] = 5; }},
      {"count missing", [](engine::Json& r) { r["HintJokerDataSO"].erase("jokerCount"); }},
      {"count negative", [](engine::Json& r) { r["HintJokerDataSO"]["jokerCount"] = -1; }},
      {"count a fraction", [](engine::Json& r) { r["HintJokerDataSO"]["jokerCount"] = 2.5; }},
      {"count a string", [](engine::Json& r) { r["HintJokerDataSO"]["jokerCount"] = "7"; }},
      {"count beyond an int", [](engine::Json& r) { r["HintJokerDataSO"]["jokerCount"] = 99999999999LL; }},
      {"price level past the list", [](engine::Json& r) { r["HintJokerDataSO"]["priceLevel"] = 3; }},
      {"price level negative", [](engine::Json& r) { r["HintJokerDataSO"]["priceLevel"] = -1; }},
  };
  for (const Case& c : cases) {
    Relaunch();
    Joker("BackJokerDataSO").SetJokerCount(7);
    Joker("HintJokerDataSO").SetJokerCount(8);
    Joker("HintJokerDataSO").SetPriceLevel(2);
    WriteSave(SaveWithRecords(c.edit));
    // Three outcomes can now be told apart: 8 means the damaged entry was used, 4 that the live
    // value was kept, and the authored count that the joker was put back.
    Joker("HintJokerDataSO").SetJokerCount(4);  // what this process held before the load
    engine::Log::ClearMemory();
    SaveManager::LoadData(&Data());
    EXPECT_EQ(Joker("HintJokerDataSO").JokerCount(), Joker("HintJokerDataSO").AuthoredCount()) << c.name;
    // In the count cases the file still holds a good level 2, yet the level goes back too: an
    // entry is taken whole or not at all.
    EXPECT_EQ(Joker("HintJokerDataSO").PriceLevel(), Joker("HintJokerDataSO").AuthoredLevel()) << c.name;
    EXPECT_EQ(Joker("BackJokerDataSO").JokerCount(), 7) << c.name << ": the other jokers load";
    ASSERT_EQ(engine::Log::Lines().size(), 1u) << c.name;
    EXPECT_TRUE(engine::Log::Contains("JokerRecords.HintJokerDataSO")) << c.name;
  }
}

TEST_F(SaveJokerRecordsTest, RecordsNotAnObjectPutEveryJokerBack) {
  Joker("BackJokerDataSO").SetJokerCount(7);
  WriteSave(SaveWithRecords([](engine::Json& r) { r = engine::Json::array({1, 2}); }));
  // The file was built from a count of 7 and memory now holds 5. Neither is the authored count, so
  // only a real put-back passes.
  Joker("BackJokerDataSO").SetJokerCount(5);
  engine::Log::ClearMemory();
  SaveManager::LoadData(&Data());
  for (std::string_view name : Assets::kJokerNames) {
    const JokerDataSO& joker = *Assets::Joker(name);
    EXPECT_EQ(joker.JokerCount(), joker.AuthoredCount()) << name;
  }
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
}

// ResetData takes the counts to 0, not to the authored count. Relaunch brings the authored count
// back into memory, so a 0 after the load shows that the reset itself was saved.
TEST_F(SaveJokerRecordsTest, ResetDataIsKeptToo) {
  Joker("ShuffleJokerDataSO").SetJokerCount(6);
  Joker("ShuffleJokerDataSO").SetPriceLevel(2);
  Data().ResetData();
  ASSERT_TRUE(SaveManager::SaveData(&Data(), true));
  Relaunch();
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Joker("ShuffleJokerDataSO").JokerCount(), 0);
  EXPECT_EQ(Joker("ShuffleJokerDataSO").PriceLevel(), 0);
  EXPECT_EQ(Data().levelCount, 1);
}

}  // namespace
}  // namespace Brindle

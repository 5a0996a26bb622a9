/*
 * Checks what loading and saving do to the record and to the save file: the exact text written,
 * the way back into the fields, and what survives a broken file, a bad member or a failed write.
 * Most tests write a file by hand, put known values in the record, load, and then compare both the
 * fields and the number of log lines. The record, the joker assets and the log's memory are shared
 * by the steps of a test, so loops over cases set the fields and clear the log before each load.
 * The last test covers the session state that SaveManager itself holds between calls.
 */
#include "game/Manager/SaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "support/FullDisk.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/SO/JokerData/JokerDataSO.h"
#include "game/SO/LevelDataSO.h"

namespace Brindle {
namespace {

class SaveManagerTest : public testing::GameFixture {
 protected:
  // Binary mode matters here: the junk bytes and cut-off texts of the tests must reach the file
  // unchanged.
  void WriteSave(const std::string& text) {
    std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // A missing file reads as an empty string, so a test that cares about the difference has to ask
  // the file system as well.
  std::string ReadSave() {
    auto text = engine::ReadFile(SaveFile());
    return text ? *text : std::string();
  }
  /// A valid file of the shipped record with some members changed.
  std::string SaveWith(const std::function<void(engine::Json&)>& edit) {
    engine::Json j = SaveManager::ToJson(Data());
    edit(j);
    return engine::DumpJson(j);
  }
  // Levels count from 1, so the size of the table is also the highest level a load accepts.
  int LevelCountInTable() { return static_cast<int>(Data().AllSo.LevelDataSO->Levels.size()); }
  /// A hand-written file (a JSON object, maybe broken inside) with the shipped joker
  /// records added, so that only its own faults are logged.
  std::string WithJokerRecords(const std::string& file) {
    const std::string records = engine::DumpJson(SaveManager::ToJson(Data())["JokerRecords"]);
    // Cuts the closing brace off and puts it back after the records: {"levelCount":3} becomes
    // {"levelCount":3,"JokerRecords":{...}}. The text must end in that brace, with no newline, and
    // hold at least one member, or the added comma makes it invalid.
    return file.substr(0, file.size() - 1) + ",\"JokerRecords\":" + records + "}";
  }
  static JokerDataSO& Joker(const char* name) { return *Assets::Joker(name); }
};

TEST_F(SaveManagerTest, FirstRunWritesTheRecordAsOneCompactLineInDeclarationOrder) {
  ASSERT_FALSE(std::filesystem::exists(SaveFile()));
  // Nothing here calls SaveData: a load that finds no file writes one itself.
  SaveManager::LoadData(&Data());
  const std::string text = ReadSave();
  EXPECT_EQ(text,
            "{\"totalMoney\":0.0,\"levelCount\":1,\"winMoney\":0.0,\"conveyorSpeed\":1.0,"
            "\"AllJokerButtonSO\":{\"BackJokerDataSO\":{\"instanceID\":1101},\"HintJokerDataSO\":{\"instanceID\":1102},"
            "\"ShuffleJokerDataSO\":{\"instanceID\":1103},\"TimeJokerDataSO\":{\"instanceID\":1104}},"
            "\"AllSo\":{\"AISO\":{\"instanceID\":1201},\"BaggageSO\":{\"instanceID\":1202},"
            "\"LevelDataSO\":{\"instanceID\":1203},\"ParticleSO\":{\"instanceID\":1204}},"
            "\"JokerRecords\":{\"BackJokerDataSO\":{\"jokerCount\":2,\"priceLevel\":0},"
            "\"HintJokerDataSO\":{\"jokerCount\":2,\"priceLevel\":0},"
            "\"ShuffleJokerDataSO\":{\"jokerCount\":2,\"priceLevel\":0},"
            "\"TimeJokerDataSO\":{\"jokerCount\":2,\"priceLevel\":0}}}");
  // No temporary file is left beside it.
  size_t files = 0;
  // The log is skipped because it shares the directory. What remains must be the save alone; a
  // leftover temporary file would make the count 2.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    if (entry.path().filename() != "brindle.log") ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(SaveManagerTest, RoundTripRestoresEveryField) {
  Data().totalMoney = 1234.5f;
  Data().levelCount = 7;
  // 0.1 has no exact binary form, unlike 1234.5 and 2.25, so this field shows that the short text
  // still reads back to the same float.
  Data().winMoney = 0.1f;
  Data().conveyorSpeed = 2.25f;
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_NE(ReadSave().find("\"winMoney\":0.1,"), std::string::npos);  // shortest form, not 0.10000000149
  // Wipes the fields and two of the asset pointers, so that the values checked below have to come
  // from the file. The pointers are found again through the instance ids stored there.
  Data().ResetData();
  Data().AllSo.LevelDataSO = nullptr;
  Data().AllJokerButtonSO.HintJokerDataSO = nullptr;
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().totalMoney, 1234.5f);
  EXPECT_EQ(Data().levelCount, 7);
  EXPECT_EQ(Data().winMoney, 0.1f);
  EXPECT_EQ(Data().conveyorSpeed, 2.25f);
  EXPECT_EQ(Data().AllSo.LevelDataSO, Assets::LevelData());
  EXPECT_EQ(Data().AllJokerButtonSO.HintJokerDataSO, Assets::Joker("HintJokerDataSO"));
  EXPECT_EQ(engine::Log::Lines().size(), 0u);
}

TEST_F(SaveManagerTest, MissingMembersKeepTheirValuesAndExtraMembersAreIgnored) {
  // winMoney is a whole number here and must still load into a float. The known assets are left
  // out of AllSo, so their pointers have to stay as they were. The joker records are absent too,
  // which logs a line of its own, so this test does not count lines.
  WriteSave("{\"levelCount\":3,\"winMoney\":12,\"somethingNew\":[1,2],\"AllSo\":{\"Unknown\":{\"instanceID\":5}}}");
  // Values other than the record's defaults, so a field reset by the load would show.
  Data().conveyorSpeed = 2.5f;
  Data().totalMoney = 40.0f;
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 3);
  EXPECT_EQ(Data().winMoney, 12.0f);
  EXPECT_EQ(Data().conveyorSpeed, 2.5f);
  EXPECT_EQ(Data().totalMoney, 40.0f);
  EXPECT_EQ(Data().AllSo.AISO, Assets::Ai());
  SaveManager::SaveData(&Data());
  // A save writes only the members it knows, so an extra one is lost with the first save after the
  // load.
  EXPECT_EQ(ReadSave().find("somethingNew"), std::string::npos);
}

TEST_F(SaveManagerTest, UnreadableFilesKeepTheRecordAndLogOneLine) {
  // Level 5 stands near the start of the text and so survives in the truncated half. A load that
  // took what it could before the break would give 5 instead of the 4 set below.
  const std::string valid = SaveWith([](engine::Json& j) { j["levelCount"] = 5; });
  const std::string cases[] = {
      "",                                  // empty
      "not json at all",                   // garbled
      valid.substr(0, valid.size() / 2),   // truncated by a crash of some other writer
      "[1,2,3]",                           // not an object
      "\"levelCount\"",                    // a bare string
      std::string("{\"levelCount\":\xff\xfe}"),  // binary junk
      std::string(5000, '['),              // absurd nesting
      "{\"totalMoney\":NaN}",              // JSON has no NaN: the file is garbled
      "{\"totalMoney\":Infinity}",
  };
  for (const std::string& text : cases) {
    engine::Log::ClearMemory();
    Data().levelCount = 4;
    Data().totalMoney = 77.0f;
    WriteSave(text);
    SaveManager::LoadData(&Data());
    // The message is cut to 40 characters because one case is 5000 brackets long.
    EXPECT_EQ(Data().levelCount, 4) << text.substr(0, 40);
    EXPECT_EQ(Data().totalMoney, 77.0f) << text.substr(0, 40);
    EXPECT_EQ(engine::Log::Lines().size(), 1u) << text.substr(0, 40);
    EXPECT_TRUE(engine::Log::Contains("GameData.txt")) << text.substr(0, 40);
  }
  // The next save replaces the broken file.
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_TRUE(engine::ParseJson(ReadSave()).has_value());
}

TEST_F(SaveManagerTest, BadMembersKeepTheirFieldAndLogOneLineEach) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The numbers sit at the edges of the types. A float ends near 3.4e38, so 1e39 is a fine double
  // but no float, and a double ends near 1.8e308, so 1e400 fails in the parser.
  // 18446744073709551615 is the top of an unsigned 64-bit integer and would turn into -1 if cast
  // to a signed one. Id 1201 does exist but belongs to another type of asset, so finding the id is
  // not enough.
  const Case cases[] = {
      {"{\"totalMoney\":\"lots\"}", "totalMoney"},
      {"{\"totalMoney\":null}", "totalMoney"},
      {"{\"totalMoney\":1e39}", "totalMoney"},   // beyond a float
      {"{\"totalMoney\":1e400}", "not valid JSON"},  // beyond a double: the parser refuses the file
      {"{\"winMoney\":-1e39}", "winMoney"},
      {"{\"conveyorSpeed\":true}", "conveyorSpeed"},
      {"{\"levelCount\":2.5}", "levelCount"},
      {"{\"levelCount\":\"3\"}", "levelCount"},
      {"{\"levelCount\":99999999999}", "levelCount"},
      {"{\"levelCount\":18446744073709551615}", "levelCount"},
      {"{\"AllJokerButtonSO\":5}", "AllJokerButtonSO"},
      {"{\"AllJokerButtonSO\":{\"BackJokerDataSO\":7}}", "BackJokerDataSO"},
      {"{\"AllJokerButtonSO\":{\"BackJokerDataSO\":{\"instanceID\":1201}}}", "BackJokerDataSO"},  // an AISO
      {"{\"AllSo\":{\"LevelDataSO\":{\"instanceID\":0}}}", "LevelDataSO"},
      {"{\"AllSo\":{\"LevelDataSO\":{\"instanceID\":-3}}}", "LevelDataSO"},
      {"{\"AllSo\":{\"BaggageSO\":{\"id\":1202}}}", "BaggageSO"},
      {"{\"AllSo\":{\"ParticleSO\":{\"instanceID\":\"1204\"}}}", "ParticleSO"},
  };
  for (const Case& c : cases) {
    engine::Log::ClearMemory();
    // Each case starts from freshly read assets. This has to come before WithJokerRecords, which
    // dumps the jokers as they are at that moment.
    Assets::Unload();
    std::string error;
    ASSERT_TRUE(Assets::Load(BRINDLE_ASSETS_DIR, &error)) << error;
    Data().totalMoney = 8.0f;
    Data().winMoney = 9.0f;
    Data().levelCount = 2;
    WriteSave(WithJokerRecords(c.file));
    SaveManager::LoadData(&Data());
    EXPECT_EQ(Data().totalMoney, 8.0f) << c.file;
    EXPECT_EQ(Data().winMoney, 9.0f) << c.file;
    EXPECT_EQ(Data().levelCount, 2) << c.file;
    EXPECT_EQ(Data().conveyorSpeed, 1.0f) << c.file;
    EXPECT_TRUE(std::isfinite(Data().totalMoney)) << c.file;
    EXPECT_EQ(Data().AllJokerButtonSO.BackJokerDataSO, Assets::Joker("BackJokerDataSO")) << c.file;
    EXPECT_EQ(Data().AllSo.LevelDataSO, Assets::LevelData()) << c.file;
    EXPECT_EQ(Data().AllSo.BaggageSO, Assets::Baggage()) << c.file;
    EXPECT_EQ(Data().AllSo.ParticleSO, Assets::Particle()) << c.file;
    // The count is one even for the file the parser refuses: its spliced-in joker records are lost
    // with it but add no second line.
    ASSERT_EQ(engine::Log::Lines().size(), 1u) << c.file;
    EXPECT_TRUE(engine::Log::Contains(c.mentions)) << c.file;
  }
}

TEST_F(SaveManagerTest, GoodMembersStillLoadBesideABadOne) {
  // The bad member stands first, so this also shows that loading goes on past it.
  WriteSave("{\"totalMoney\":\"oops\",\"levelCount\":6,\"winMoney\":3}");
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 6);
  EXPECT_EQ(Data().winMoney, 3.0f);
  // 0 is the value the record started with, not something read from the file.
  EXPECT_EQ(Data().totalMoney, 0.0f);
}

TEST_F(SaveManagerTest, LevelCountOutsideTheTableIsBroughtIntoRange) {
  const int levels = LevelCountInTable();
  struct Case {
    long long stored;
    int expected;
  };
  // Both ends are covered: 0 and -5 rise to 1, one past the table falls to the last level, and the
  // last level itself stays.
  const Case cases[] = {{0, 1}, {-5, 1}, {levels + 1, levels}, {1000000, levels}, {levels, levels}, {2, 2}};
  for (const Case& c : cases) {
    engine::Log::ClearMemory();
    WriteSave(WithJokerRecords("{\"levelCount\":" + std::to_string(c.stored) + "}"));
    SaveManager::LoadData(&Data());
    EXPECT_EQ(Data().levelCount, c.expected) << c.stored;
    // A line is due only when the value was changed: 0 becomes 1 and logs, 2 stays 2 and does not.
    EXPECT_EQ(engine::Log::Lines().size(), c.stored == c.expected ? 0u : 1u) << c.stored;
  }
}

TEST_F(SaveManagerTest, TemporaryFileLeftByAKillIsNeverReadAndIsReplaced) {
  WriteSave(SaveWith([](engine::Json& j) { j["levelCount"] = 4; }));
  std::filesystem::path temp = SaveFile();
  temp += ".tmp";
  { std::ofstream(temp) << "{\"levelCount\":9"; }  // a half-written temporary file
  // The save holds 4 and the temporary file 9, so the level tells which one was read. The empty
  // log shows that the leftover draws no complaint either.
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 4);
  EXPECT_TRUE(engine::Log::Lines().empty());
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_TRUE(engine::ParseJson(ReadSave()).has_value());
}

TEST_F(SaveManagerTest, FailedWriteKeepsTheOldFileAndLogsOnce) {
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  const std::string before = ReadSave();
  // Makes the next text differ from the one on disk; otherwise a failed write and a good one would
  // look the same below.
  Data().totalMoney = 500.0f;
  engine::Log::ClearMemory();
  {
    // The failure lasts as long as this object, so the save after the block goes through.
    testsupport::FullDisk full;  // every write fails
    EXPECT_FALSE(SaveManager::SaveData(&Data()));
    EXPECT_FALSE(SaveManager::SaveData(&Data(), true));
  }
  EXPECT_EQ(ReadSave(), before);
  // Two saves failed but only the first is logged, so a disk that stays full does not flood the
  // log.
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
  EXPECT_TRUE(SaveManager::SaveData(&Data(), true));
  EXPECT_NE(ReadSave(), before);
}

TEST_F(SaveManagerTest, NullRecordIsIgnored) {
  SaveManager::LoadData(nullptr);
  // Without a record there is nothing to write, so the save reports failure and, unlike a first
  // load with a real record, no file appears.
  EXPECT_FALSE(SaveManager::SaveData(nullptr));
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

// The fixtures start each test as a new process would: ResetForTests forgets the
// session (here: in memory), the notice and the kept file.
TEST_F(SaveManagerTest, ResetForTestsForgetsTheSessionAndTheNotice) {
  // Cut off in the middle of a name, so the parser refuses it and the load raises the notice.
  WriteSave("{\"totalMo");
  SaveManager::LoadData(&Data());
  ASSERT_FALSE(SaveManager::Notice().empty()) << "a garbled file is kept aside and the player told";
  ASSERT_GT(SaveManager::NoticeNumber(), 0u);
  SaveManager::KeepInMemory(false);
  // Removed so that any write would show. In this state SaveData still returns true, so its result
  // alone does not prove that a file was written.
  std::filesystem::remove(SaveFile());
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  ASSERT_FALSE(std::filesystem::exists(SaveFile())) << "in memory: nothing written";

  // Notice, number and in-memory state are static and would otherwise carry over into the next
  // test.
  SaveManager::ResetForTests();
  EXPECT_EQ(SaveManager::Notice(), "");
  EXPECT_EQ(SaveManager::NoticeNumber(), 0u);
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_EQ(ReadSave(), SaveManager::Serialize(Data())) << "a new session writes the file again";
}

}  // namespace
}  // namespace Brindle

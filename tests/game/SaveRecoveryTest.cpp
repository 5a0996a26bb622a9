// The save file against faults: every truncation and single-bit flip of a
// player's save, files that cannot be read, links and pipes in its place, a
// disk that refuses writes, scripted runs. The record a player earned (level 6,
// 450 coins) is never lost: it comes back from the last good copy, the damaged
// file is kept aside byte for byte, and the window is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/Manager/SaveManager.h"
#include "support/FullDisk.h"

namespace Brindle {
namespace {

namespace fs = std::filesystem;

class SaveRecoveryTest : public testing::GameFixture {
 protected:
  /// The player's progress, saved as a level advance saves it (file and last good copy).
  std::string EarnProgress() {
    Data().levelCount = 6;
    Data().totalMoney = 450.0f;
    EXPECT_TRUE(SaveManager::SaveData(&Data(), true));
    return engine::ReadFile(SaveFile()).value_or("");
  }
  /// A fresh start in memory, so that only the files can bring the progress back.
  void ForgetInMemory() {
    Data().levelCount = 1;
    Data().totalMoney = 0.0f;
  }
  void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  /// The files beside the save that were kept aside as damaged.
  std::vector<fs::path> KeptAside() {
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dataDir)) {
      if (e.path().filename().string().rfind("GameData.txt.damaged-", 0) == 0) kept.push_back(e.path());
    }
    return kept;
  }
  void RemoveKeptAside() {
    for (const fs::path& p : KeptAside()) fs::remove(p);
  }
  bool HoldsProgress() { return Data().levelCount == 6 && Data().totalMoney == 450.0f; }
};

TEST_F(SaveRecoveryTest, EveryTruncationAndBitFlipKeepsTheRecordOrIsAWholeFileTakenAsWritten) {
  const std::string good = EarnProgress();
  ASSERT_GT(good.size(), 300u);
  std::vector<std::string> damaged;
  for (size_t n = 0; n < good.size(); ++n) damaged.push_back(good.substr(0, n));
  for (size_t i = 0; i < good.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = good;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      damaged.push_back(flipped);
    }
  }
  int recovered = 0, takenAsWritten = 0, lost = 0;
  for (const std::string& bytes : damaged) {
    ForgetInMemory();
    engine::Log::ClearMemory();
    RemoveKeptAside();
    WriteRaw(SaveFile(), bytes);
    SaveManager::LoadData(&Data());
    if (HoldsProgress()) {
      // Either the flip left the text meaning the same, or the copy came back: then it says so once,
      // and the damaged bytes are kept beside it untouched.
      const auto kept = KeptAside();
      if (!kept.empty()) {
        ++recovered;
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(engine::ReadFile(kept[0]).value_or(""), bytes);
        EXPECT_EQ(engine::Log::Lines().size(), 1u) << bytes;
        EXPECT_TRUE(engine::Log::Contains("went back to the last good copy")) << bytes;
      }
      continue;
    }
    // A changed digit still makes a whole file: it is what the file says, not a loss.
    auto json = engine::ParseJson(bytes, nullptr, 16);
    const bool whole = json && json->is_object() && KeptAside().empty() &&
                       json->value("levelCount", -1) == Data().levelCount &&
                       static_cast<float>(json->value("totalMoney", -1.0)) == Data().totalMoney;
    if (whole) {
      ++takenAsWritten;
    } else {
      ++lost;
      ADD_FAILURE() << "record lost (level " << Data().levelCount << ", " << Data().totalMoney
                    << " coins) from: " << bytes;
    }
    // The next case starts from the good file again.
    WriteRaw(SaveFile(), good);
  }
  std::printf("save damage: %zu cases, %d recovered from the last good copy, %d whole files taken as written, "
              "%d records lost\n",
              damaged.size(), recovered, takenAsWritten, lost);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(recovered, static_cast<int>(good.size()));  // every truncation at least
}

TEST_F(SaveRecoveryTest, AFileThatCannotBeReadIsKeptAsideAndNeverOverwritten) {
  EarnProgress();
  // Larger than any save may be: it is not read, and not written over.
  const std::string huge = "{\"totalMoney\":" + std::string(2u << 20, '9') + "}";
  WriteRaw(SaveFile(), huge);
  ForgetInMemory();
  const unsigned notices = SaveManager::NoticeNumber();
  SaveManager::LoadData(&Data());
  EXPECT_TRUE(HoldsProgress());
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(fs::file_size(KeptAside()[0]), huge.size());
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
  EXPECT_GT(SaveManager::NoticeNumber(), notices) << "the window is told";
  EXPECT_NE(SaveManager::Notice().find("last good copy"), std::string::npos) << SaveManager::Notice();
  // The next save writes a new file; the kept one stays as it was.
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_EQ(fs::file_size(KeptAside()[0]), huge.size());
  if (::geteuid() != 0) {
    // Without read permission (as a player, not root), the same.
    ForgetInMemory();
    fs::permissions(SaveFile(), fs::perms::none);
    SaveManager::LoadData(&Data());
    EXPECT_TRUE(HoldsProgress());
    EXPECT_EQ(KeptAside().size(), 2u);
  }
}

TEST_F(SaveRecoveryTest, WithoutAGoodCopyAGarbledFileIsStillKeptAsideAndTheRecordKept) {
  Data().levelCount = 3;
  Data().totalMoney = 77.0f;
  WriteRaw(SaveFile(), "{\"levelCount\":6,\"totalMoney\":45");
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 3);
  EXPECT_EQ(Data().totalMoney, 77.0f);
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(engine::ReadFile(KeptAside()[0]).value_or(""), "{\"levelCount\":6,\"totalMoney\":45");
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("kept the file as GameData.txt.damaged-"));
  EXPECT_FALSE(fs::exists(SaveFile())) << "the next save writes a new one";
}

TEST_F(SaveRecoveryTest, AHalfMegabyteNumberLeavesOneShortLogLine) {
  EarnProgress();
  for (const std::string& text : {"{\"totalMoney\":" + std::string(500000, '7') + "}",
                                  "{\"levelCount\":" + std::string(500000, '7') + "x}"}) {
    engine::Log::ClearMemory();
    RemoveKeptAside();
    WriteRaw(SaveFile(), text);
    ForgetInMemory();
    SaveManager::LoadData(&Data());
    EXPECT_TRUE(HoldsProgress());
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_LT(engine::Log::Lines()[0].size(), 500u) << engine::Log::Lines()[0].substr(0, 200);
  }
}

TEST_F(SaveRecoveryTest, AMissingFileOrAMemberNameHitByAFlipComesBackFromTheLastGoodCopy) {
  EarnProgress();
  fs::remove(SaveFile());
  ForgetInMemory();
  SaveManager::LoadData(&Data());
  EXPECT_TRUE(HoldsProgress());
  EXPECT_TRUE(engine::Log::Contains("is missing; went back to the last good copy"));
  EXPECT_TRUE(fs::exists(SaveFile())) << "written again at once";

  // "levelCount" became "levelCounu": a member of ours replaced by an unknown one is damage.
  std::string text = engine::ReadFile(SaveFile()).value_or("");
  text.replace(text.find("levelCount"), 10, "levelCounu");
  WriteRaw(SaveFile(), text);
  ForgetInMemory();
  SaveManager::LoadData(&Data());
  EXPECT_TRUE(HoldsProgress());
  EXPECT_EQ(KeptAside().size(), 1u);
}

TEST_F(SaveRecoveryTest, LinksAndPipesInPlaceOfTheSaveAreNeitherFollowedNorReplaced) {
  const fs::path elsewhere = dataDir / "someone-elses-file.txt";
  WriteRaw(elsewhere, "{\"levelCount\":9,\"totalMoney\":999}");
  fs::create_symlink(elsewhere, SaveFile());
  Data().levelCount = 2;
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 2) << "a link is not read";
  EXPECT_FALSE(SaveManager::SaveData(&Data()));
  EXPECT_TRUE(fs::is_symlink(SaveFile()));
  EXPECT_EQ(engine::ReadFile(elsewhere).value_or(""), "{\"levelCount\":9,\"totalMoney\":999}");
  EXPECT_TRUE(KeptAside().empty());

  fs::remove(SaveFile());
  ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  SaveManager::LoadData(&Data());  // would wait for a writer for ever if it opened the pipe blocking
  EXPECT_FALSE(SaveManager::SaveData(&Data()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  struct stat st {};
  ASSERT_EQ(::lstat(SaveFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SaveRecoveryTest, WhenSavingFailsPlayGoesOnFromTheRecordInMemoryAndTheWindowIsToldOnce) {
  EarnProgress();
  const unsigned before = SaveManager::NoticeNumber();
  {
    testsupport::FullDisk full;
    Data().levelCount = 7;  // the next level, reached while the disk is full
    EXPECT_FALSE(SaveManager::SaveData(&Data(), true));
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(SaveManager::SaveData(&Data()));
    // The scene reload after the advance reads the file: the stale level 6 must not come back.
    SaveManager::LoadData(&Data());
    EXPECT_EQ(Data().levelCount, 7);
  }
  EXPECT_EQ(SaveManager::NoticeNumber(), before + 1);
  EXPECT_NE(SaveManager::Notice().find("cannot be saved"), std::string::npos) << SaveManager::Notice();
  // The message on screen follows a language switch; the log line stays as it was.
  engine::strings::SetLanguage(engine::strings::Language::Chinese);
  EXPECT_NE(SaveManager::Notice().find("无法保存进度"), std::string::npos) << SaveManager::Notice();
  EXPECT_EQ(SaveManager::NoticeNumber(), before + 1) << "the same message, not a new one";
  engine::strings::SetLanguage(engine::strings::Language::English);
  EXPECT_NE(SaveManager::Notice().find("cannot be saved"), std::string::npos) << SaveManager::Notice();
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
  // Space again: the next save catches the file up.
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_NE(engine::ReadFile(SaveFile()).value_or("").find("\"levelCount\":7"), std::string::npos);
}

TEST_F(SaveRecoveryTest, AResetForgetsTheMessageInEveryLanguage) {
  EarnProgress();
  {
    testsupport::FullDisk full;
    EXPECT_FALSE(SaveManager::SaveData(&Data(), true));
  }
  ASSERT_FALSE(SaveManager::Notice().empty());
  SaveManager::ResetForTests();
  EXPECT_TRUE(SaveManager::Notice().empty());
  EXPECT_EQ(SaveManager::NoticeNumber(), 0u);
  // A language switch after the reset must not bring the old message back.
  engine::strings::SetLanguage(engine::strings::Language::Chinese);
  EXPECT_TRUE(SaveManager::Notice().empty()) << SaveManager::Notice();
  engine::strings::SetLanguage(engine::strings::Language::English);
  EXPECT_TRUE(SaveManager::Notice().empty()) << SaveManager::Notice();
}

TEST_F(SaveRecoveryTest, AnUnchangedRecordIsNotWrittenAgainButADeletedOrDamagedFileIs) {
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  const std::string text = engine::ReadFile(SaveFile()).value_or("");
  {
    // With every write failing, an unchanged record still saves: nothing had to be written.
    testsupport::FullDisk full;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(SaveManager::SaveData(&Data()));
    Data().totalMoney += 1.0f;
    EXPECT_FALSE(SaveManager::SaveData(&Data())) << "a change is written (and here fails)";
    Data().totalMoney -= 1.0f;
  }
  // Damaged in place (same length) or deleted: the next save writes it again.
  std::string garbled = text;
  garbled[5] = '#';
  {
    std::fstream f(SaveFile(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << garbled;
  }
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_EQ(engine::ReadFile(SaveFile()).value_or(""), text);
  fs::remove(SaveFile());
  ASSERT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_EQ(engine::ReadFile(SaveFile()).value_or(""), text);
}

TEST_F(SaveRecoveryTest, ScriptedRunsReadOnceAndNeverWrite) {
  const std::string saved = EarnProgress();
  const std::string copy = engine::ReadFile(SaveManager::LastGoodPath()).value_or("");
  SaveManager::KeepInMemory(true);
  ForgetInMemory();
  SaveManager::LoadData(&Data());
  EXPECT_TRUE(HoldsProgress()) << "the monkey starts from the player's record";
  Data().levelCount = 2;
  Data().totalMoney = 5.0f;
  EXPECT_TRUE(SaveManager::SaveData(&Data()));
  EXPECT_TRUE(SaveManager::SaveData(&Data(), true));
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().levelCount, 2) << "later loads keep the run's own record";
  EXPECT_EQ(engine::ReadFile(SaveFile()).value_or(""), saved);
  EXPECT_EQ(engine::ReadFile(SaveManager::LastGoodPath()).value_or(""), copy);
  // A damaged file is not kept aside by a run that writes nothing.
  WriteRaw(SaveFile(), "garbage");
  engine::Paths::SetDataDir(dataDir);  // a new session on the same folder
  SaveManager::KeepInMemory(false);
  SaveManager::LoadData(&Data());
  EXPECT_EQ(engine::ReadFile(SaveFile()).value_or(""), "garbage");
  EXPECT_TRUE(KeptAside().empty());
}

}  // namespace
}  // namespace Brindle

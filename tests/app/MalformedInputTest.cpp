// Malformed inputs from tests/corpus: bad save files (kept record, a log line,
// the game goes on and replaces the file), bad level tables, templates, scene
// layouts and models (one message naming the file), bad replay files and bad
// flags (one message, exit 2). Never a crash or a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/players/InputScript.h"
#include "support/BinaryRun.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"
#include "game/Content/ContentLoader.h"
#include "game/GameFixture.h"
#include "game/Manager/SaveManager.h"
#include "game/SO/LevelDataSO.h"


namespace brindle {
namespace {

namespace fs = std::filesystem;

// Feeds every kind of broken input to the code that reads it and checks how it is turned down.
// Most tests loop over one corpus folder and call the loader in this process; others start the
// game binary and judge its exit code and stderr. Tests of shipped data break one file at a time
// in a private copy of the assets, and clear the loaded state before each try so that a result
// belongs to the file just copied in. Save files differ from the rest: there a bad file must leave
// a playable record behind, not stop the game.
fs::path Corpus(const std::string& kind) { return fs::path(BRINDLE_TESTS_DIR) / "corpus" / kind; }

// The order of a directory iterator is unspecified, so the paths are sorted to make runs
// repeatable. Subfolders are skipped, and a missing corpus folder throws, which fails the test.
std::vector<fs::path> CorpusFiles(const std::string& kind) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(Corpus(kind))) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

using testsupport::RunResult;

/// Runs the game binary; stdout and stderr go through files in `scratch`.
RunResult RunBinary(const std::vector<std::string>& args, const fs::path& scratch) {
  return testsupport::RunBrindle(args, scratch);
}

// Counts newline characters, not lines of text: a loader message without a final newline gives 0,
// while one message printed to stderr with its newline gives 1. The tests below expect 0 or 1
// accordingly.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Adds to the game fixture a known starting record, a check that a record can be played, and a
// breakable copy of the assets.
class MalformedInputTest : public Brindle::testing::GameFixture {
 protected:
  /// A record with known values, as a player's game would hold it.
  void KnownRecord() {
    // These values pass ExpectUsable. The 77 also serves as a marker: tests that expect a file to
    // be ignored look for it afterwards.
    Data().totalMoney = 77.0f;
    Data().levelCount = 3;
    Data().conveyorSpeed = 1.0f;
  }
  /// The record is still one the game can play with.
  void ExpectUsable(const std::string& name) {
    // The upper limit comes from the loaded level table, so the assets must be loaded when this
    // runs.
    const int levels = static_cast<int>(Brindle::Assets::LevelData()->Levels.size());
    EXPECT_GE(Data().levelCount, 1) << name;
    EXPECT_LE(Data().levelCount, levels) << name;
    // The finite test is needed beside the range test, since infinity is also >= 0. Money may be
    // zero, but the belt speed below must be above zero.
    EXPECT_TRUE(std::isfinite(Data().totalMoney) && Data().totalMoney >= 0.0f) << name << ": " << Data().totalMoney;
    EXPECT_TRUE(std::isfinite(Data().conveyorSpeed) && Data().conveyorSpeed > 0.0f) << name << ": "
                                                                                     << Data().conveyorSpeed;
    EXPECT_TRUE(std::isfinite(Data().winMoney)) << name;
    EXPECT_NE(Data().AllSo.LevelDataSO, nullptr) << name;
    EXPECT_NE(Data().AllJokerButtonSO.BackJokerDataSO, nullptr) << name;
  }
  /// A copy of the shipped assets to break one file of.
  fs::path AssetsCopy() {
    // The copy lives in the test's data directory, so breaking a file there leaves the shipped
    // assets as they were.
    const fs::path copy = dataDir / "assets";
    fs::copy(BRINDLE_ASSETS_DIR, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return copy;
  }
};

using Brindle::Assets;
using Brindle::ContentLoader;
using Brindle::SaveManager;

// Files a lenient JSON reader may take as they are (a byte-order mark, a repeated member).
const std::set<std::string> kAcceptedSaves = {"bom.txt", "duplicate-members.txt"};

TEST_F(MalformedInputTest, BadSaveFilesKeepAUsableRecordAndSayWhy) {
  const auto files = CorpusFiles("save");
  // Without a minimum, an emptied corpus folder would let the loop run zero times and the test
  // pass.
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    // The record and the log are reset for each file; otherwise values or a log line left by the
    // previous file could satisfy the checks for this one.
    KnownRecord();
    engine::Log::ClearMemory();
    fs::copy_file(file, SaveFile(), fs::copy_options::overwrite_existing);
    SaveManager::LoadData(&Data());
    ExpectUsable(name);
    if (!kAcceptedSaves.count(name)) {
      EXPECT_TRUE(engine::Log::Contains("Save file GameData.txt")) << name << ": no log line says what was wrong";
    }
    // The next save replaces the file with one that parses.
    ASSERT_TRUE(SaveManager::SaveData(&Data()));
    EXPECT_TRUE(engine::ParseJson(engine::ReadFile(SaveFile()).value_or("")).has_value());
  }
}

TEST_F(MalformedInputTest, AFiftyMegabyteSaveFileIsRefusedUnread) {
  KnownRecord();
  {
    // The inner block closes the stream, so all bytes are on disk before the size is checked and
    // the file is loaded.
    std::ofstream out(SaveFile(), std::ios::binary);
    const std::string chunk(1 << 20, ' ');
    // JSON allows spaces between the colon and the value, so the content is well formed and only
    // its size is wrong. 50 chunks of 1,048,576 bytes make 52,428,800, plus the few bytes around
    // them.
    out << "{\"totalMoney\":";
    for (int i = 0; i < 50; ++i) out << chunk;
    out << "5}";
  }
  ASSERT_GE(fs::file_size(SaveFile()), 50u << 20);
  SaveManager::LoadData(&Data());
  // Had the file been read, the money would be 5; 77 shows that the record was left alone.
  EXPECT_EQ(Data().totalMoney, 77.0f);
  EXPECT_TRUE(engine::Log::Contains("cannot be read")) << "the size limit says so";
}

TEST_F(MalformedInputTest, ADirectoryInPlaceOfTheSaveFileIsReportedAndKept) {
  KnownRecord();
  fs::create_directory(SaveFile());
  SaveManager::LoadData(&Data());
  ExpectUsable("directory");
  EXPECT_TRUE(engine::Log::Contains("Save file GameData.txt"));
  // A save cannot replace a directory: it fails with one log line and the game goes on.
  engine::Log::ClearMemory();
  EXPECT_FALSE(SaveManager::SaveData(&Data()));
  EXPECT_FALSE(SaveManager::SaveData(&Data()));
  // The log was cleared after the load, so the count covers just the two failed saves, and the
  // second must add nothing.
  EXPECT_EQ(engine::Log::Lines().size(), 1u) << "repeated failures stay quiet";
}

TEST_F(MalformedInputTest, AnUnreadableSaveFileIsReportedAndKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
  KnownRecord();
  { std::ofstream(SaveFile()) << R"({"totalMoney":5})"; }
  // The content is valid JSON, so the missing permission is the sole reason to refuse it. Removing
  // the file later depends on the directory's permissions, not on these.
  fs::permissions(SaveFile(), fs::perms::none);
  SaveManager::LoadData(&Data());
  EXPECT_EQ(Data().totalMoney, 77.0f);
  EXPECT_TRUE(engine::Log::Contains("cannot be read"));
}

TEST_F(MalformedInputTest, TheGamePlaysOnFromEveryBadSaveFile) {
  // Each file as the save file of a fresh data directory; the game starts, keeps
  // every invariant for three seconds and leaves a good file. Runs in parallel.
  const auto files = CorpusFiles("save");
  // Sized before the threads start: each thread writes its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<RunResult> results(files.size());
  std::vector<std::thread> runs;
  for (size_t i = 0; i < files.size(); ++i) {
    // The index is captured by copy, because a reference would follow the loop counter as it moves
    // on. The other captures are references, which hold because every thread is joined before they
    // go out of scope.
    runs.emplace_back([&, i] {
      // Each run has its own folder, so neither the save files nor the captured output of parallel
      // processes can mix.
      const fs::path run = dataDir / ("run-" + std::to_string(i));
      fs::create_directories(run / "data");
      fs::copy_file(files[i], run / "data" / "GameData.txt");
      results[i] = RunBinary({"--headless", "--seconds", "3", "--check-invariants", "--seed", "5", "--data-dir",
                              (run / "data").string()},
                             run);
    });
  }
  // Joining comes before the results are read; destroying a thread that is still joinable would
  // also end the whole test process.
  for (auto& t : runs) t.join();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    EXPECT_EQ(results[i].exitCode, 0) << name << ": " << results[i].err;
    // The path is the one the bad file was copied to, so the check reads what the game left in its
    // place.
    auto text = engine::ReadFile(dataDir / ("run-" + std::to_string(i)) / "data" / "GameData.txt");
    ASSERT_TRUE(text.has_value()) << name;
    EXPECT_TRUE(engine::ParseJson(*text).has_value()) << name << ": " << *text;
  }
}

TEST_F(MalformedInputTest, BadLevelTablesAreRefusedNamingTheFile) {
  const fs::path copy = AssetsCopy();
  for (const fs::path& file : CorpusFiles("levels")) {
    SCOPED_TRACE(file.filename().string());
    fs::copy_file(file, copy / "data" / "LevelDataSO.json", fs::copy_options::overwrite_existing);
    // Unloading first keeps tables from an earlier load out of this attempt.
    Assets::Unload();
    std::string error;
    EXPECT_FALSE(Assets::Load(copy, &error));
    EXPECT_NE(error.find("LevelDataSO.json"), std::string::npos) << error;
    EXPECT_EQ(Lines(error), 0u) << "one line: " << error;
  }
  std::string error;
  // The last attempt was refused, so the shipped assets are loaded again instead of leaving the
  // process without any.
  ASSERT_TRUE(Assets::Load(BRINDLE_ASSETS_DIR, &error)) << error;
}

TEST_F(MalformedInputTest, BadGameRecordsAreRefusedNamingTheFileAndField) {
  // The shipped record may not hold what a save file may not: a stopped or wild belt, shared joker records.
  const std::map<std::string, std::string> fields = {
      {"belt-stopped.json", "conveyorSpeed"},       {"belt-absurd.json", "conveyorSpeed"},
      {"belt-backwards.json", "conveyorSpeed"},     {"jokers-share-a-record.json", "AllJokerButtonSO.HintJokerDataSO"},
      {"money-beyond-float.json", "totalMoney"},
  };
  const fs::path copy = AssetsCopy();
  const auto files = CorpusFiles("gamedata");
  // Equal counts, together with fields.at() below, which throws for an unlisted name, tie the
  // folder and the map together: a new corpus file needs its expected field here.
  ASSERT_EQ(files.size(), fields.size());
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    fs::copy_file(file, copy / "data" / "GameData.json", fs::copy_options::overwrite_existing);
    Assets::Unload();
    std::string error;
    EXPECT_FALSE(Assets::Load(copy, &error));
    EXPECT_NE(error.find("GameData.json"), std::string::npos) << error;
    EXPECT_NE(error.find(fields.at(name)), std::string::npos) << error;
    EXPECT_EQ(Lines(error), 0u) << "one line: " << error;
  }
  std::string error;
  ASSERT_TRUE(Assets::Load(BRINDLE_ASSETS_DIR, &error)) << error;
}

// Each case pins the place the message must point to, not just the file. The field text is matched
// as a substring, so the wording around it may change freely.
TEST_F(MalformedInputTest, EmptyDocumentsOddCollidersAndTwinTemplatesNameTheField) {
  struct Case {
    const char* kind;
    const char* file;
    const char* field;
  };
  const Case cases[] = {
      {"templates", "objects-empty.json", "objects: the file has no objects"},
      {"templates", "no-components.json", "no object has a component"},
      {"templates", "duplicate-template-name.json", "objects[0].name: the template name \"Burger\" is already used"},
      {"templates", "collider-zero-size.json", "components[0].size"},
      {"templates", "collider-negative-size.json", "components[0].size"},
      {"templates", "collider-beyond-float.json", "components[0].size"},
      {"templates", "sphere-radius-zero.json", "components[0].radius"},
      {"templates", "sphere-radius-beyond-float.json", "components[0].radius"},
      {"scene", "objects-empty.json", "objects: the file has no objects"},
      {"scene", "no-components.json", "no object has a component"},
      {"scene", "collider-zero-size.json", "components[0].size"},
  };
  const fs::path copy = AssetsCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + "/" + c.file);
    // Both resets run before each case, since the cases load templates into the same process again
    // and again.
    Brindle::testing::ResetProcessState();
    ContentLoader::Reset();
    std::string error;
    const fs::path file = Corpus(c.kind) / c.file;
    if (std::string(c.kind) == "templates") {
      // The name sorts after the shipped templates, so in the duplicate-name case the shipped
      // "Burger" is already known and the blame falls on objects[0] of the broken file.
      fs::copy_file(file, copy / "templates" / "ZZ-broken.json", fs::copy_options::overwrite_existing);
      EXPECT_FALSE(ContentLoader::LoadTemplates(copy, &error));
      EXPECT_NE(error.find("ZZ-broken.json"), std::string::npos) << error;
      // The broken template must go again, because the scene cases load all templates from this
      // same copy and expect that to succeed.
      fs::remove(copy / "templates" / "ZZ-broken.json");
    } else {
      // Scene cases need good templates first, so that the refusal that follows can only come from
      // the layout.
      ASSERT_TRUE(ContentLoader::LoadTemplates(copy, &error)) << error;
      fs::copy_file(file, copy / "scene" / "Game.json", fs::copy_options::overwrite_existing);
      EXPECT_FALSE(ContentLoader::LoadLayout(copy, &error));
      EXPECT_NE(error.find("Game.json"), std::string::npos) << error;
    }
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  ContentLoader::Reset();
}

// Covers the whole templates folder and asks only for the file name; the test above checks the
// exact field for some of the same files.
TEST_F(MalformedInputTest, BadTemplatesAreRefusedNamingTheFile) {
  const fs::path copy = AssetsCopy();
  for (const fs::path& file : CorpusFiles("templates")) {
    SCOPED_TRACE(file.filename().string());
    // Last in name order, after the shipped templates.
    fs::copy_file(file, copy / "templates" / "ZZ-broken.json", fs::copy_options::overwrite_existing);
    Brindle::testing::ResetProcessState();
    ContentLoader::Reset();
    std::string error;
    EXPECT_FALSE(ContentLoader::LoadTemplates(copy, &error));
    EXPECT_NE(error.find("ZZ-broken.json"), std::string::npos) << error;
  }
  ContentLoader::Reset();
}

TEST_F(MalformedInputTest, BadSceneLayoutsAreRefusedNamingTheFile) {
  const fs::path copy = AssetsCopy();
  std::string error;
  ASSERT_TRUE(ContentLoader::LoadTemplates(copy, &error)) << error;
  for (const fs::path& file : CorpusFiles("scene")) {
    SCOPED_TRACE(file.filename().string());
    fs::copy_file(file, copy / "scene" / "Game.json", fs::copy_options::overwrite_existing);
    ContentLoader::Reset();
    // The error string is shared by all rounds, so it is emptied to keep an earlier message from
    // passing for this file's.
    error.clear();
    EXPECT_FALSE(ContentLoader::LoadLayout(copy, &error));
    EXPECT_NE(error.find("Game.json"), std::string::npos) << error;
    // A refused layout must not be left half in place: after the failure the loader reports none
    // at all.
    EXPECT_FALSE(ContentLoader::HasLayout());
  }
  ContentLoader::Reset();
}

// Corpus models that must load, so the test also notices a loader that has become too strict.
const std::set<std::string> kAcceptedModels = {"many-parts.json"};

TEST_F(MalformedInputTest, BadModelFilesAreRefusedWithAMessage) {
  for (const fs::path& file : CorpusFiles("models")) {
    const std::string name = file.filename().string();
    engine::render::Model model;
    std::string error;
    const bool ok = engine::render::LoadModelFile(file.string(), model, &error);
    if (kAcceptedModels.count(name)) {
      EXPECT_TRUE(ok) << name << ": " << error;
    } else {
      EXPECT_FALSE(ok) << name;
      EXPECT_FALSE(error.empty()) << name;
    }
  }
}

TEST_F(MalformedInputTest, BadReplayFilesAreRefusedWithOneMessage) {
  for (const fs::path& file : CorpusFiles("replay")) {
    const std::string name = file.filename().string();
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Load(file, script, &error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
    EXPECT_EQ(Lines(error), 0u) << name << ": " << error;
  }
  // The 50 MB case and a directory, made here rather than kept in the tree.
  const fs::path big = dataDir / "big.json";
  {
    std::ofstream out(big, std::ios::binary);
    out << R"({"seed":1,"level":1,"events":[)";
    // One event is 40 bytes, so reaching 52,428,800 bytes takes 1,310,720 of them, which is why a
    // full read must give more than 1,000,000 events. Each ends in a comma; the final "up" event
    // has none and closes the array.
    const std::string event = R"({"frame":1,"action":"move","x":1,"y":1},)";
    for (size_t written = 0; written < (50u << 20); written += event.size()) out << event;
    out << R"({"frame":1,"action":"up","x":1,"y":1}]})";
  }
  InputScript script;
  std::string error;
  // A long recording is a legitimate replay: read whole, or refused for its size.
  if (InputScript::Load(big, script, &error)) {
    EXPECT_GT(script.events.size(), 1000000u);
  } else {
    EXPECT_NE(error.find("big.json"), std::string::npos) << error;
  }
  error.clear();
  // The data directory itself serves as the folder to load.
  EXPECT_FALSE(InputScript::Load(dataDir, script, &error)) << "a directory is not a replay";
  EXPECT_FALSE(error.empty());
}

TEST_F(MalformedInputTest, BadReplayFilesThroughTheBinaryExitTwo) {
  // The same kind of refusal as above, seen from outside: the loader's message has to reach stderr
  // once and turn into the exit code.
  for (const char* name : {"binary.json", "money-negative.json", "huge-coordinate.json"}) {
    const RunResult r = RunBinary({"--headless", "--replay", (Corpus("replay") / name).string(), "--data-dir",
                                   (dataDir / "replay-data").string()},
                                  dataDir / "replay-run");
    EXPECT_EQ(r.exitCode, 2) << name << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << name << ": " << r.err;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix without scanning the rest.
    EXPECT_EQ(r.err.rfind("brindle: ", 0), 0u) << name << ": " << r.err;
  }
}

TEST_F(MalformedInputTest, BadFlagsExitTwoWithOneMessage) {
  // An ordinary file, used below as a data directory that can't be one.
  const fs::path aFile = dataDir / "plain-file";
  { std::ofstream(aFile) << "x"; }
  // Some entries are wrong only in combination, such as recording to the file being replayed. The
  // last two aim an output at a file inside the data directory; the "." in one path means that
  // comparing the path text alone would not show it.
  const std::vector<std::vector<std::string>> cases = {
      {"--monkey", "-5"},
      {"--monkey", "many"},
      {"--monkey", "1e3"},
      {"--seed", "99999999999999999999999"},
      {"--seed", ""},
      {"--seconds", "1e400"},
      {"--seconds", "inf"},
      {"--frames", "-1"},
      {"--level", "2.5"},
      {"--levels", "0"},
      {"--ad-seconds", "-2"},
      {"--compliance-code", "twelve"},
      {"--replay", (dataDir / "no-such-replay.json").string()},
      {"--data-dir", aFile.string()},
      {"--headless", "--headless=maybe"},
      {"--record", "x.json", "--replay", "x.json"},
      {"--seed", "18446744073709551616"},  // one past the largest seed, once clamped to it
      {"--seconds", "1e7"},                // beyond the frame count's range
      {"--data-dir", ""},                  // once silently the default folder
      {"--screenshot", (dataDir / "shot.png").string()},  // with --headless: nothing would be drawn
      {"--dump-state", "/dev/null"},       // a device is never renamed over
      {"--record", dataDir.string()},      // a folder
      {"--data-dir", (dataDir / "own").string(), "--record", (dataDir / "own" / "." / "GameData.txt").string()},
      {"--data-dir", (dataDir / "own").string(), "--dump-state", (dataDir / "own" / "brindle.log").string()},
  };
  for (const auto& args : cases) {
    // If a bad flag were accepted, the run would still end after one frame without a window, and
    // the exit code would show it. Cases that give --frames or --headless again therefore pass it
    // twice.
    std::vector<std::string> full{"--headless", "--frames", "1"};
    full.insert(full.end(), args.begin(), args.end());
    const RunResult r = RunBinary(full, dataDir / "flags");
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << args[0] << ": " << r.err;
    EXPECT_EQ(r.err.rfind("brindle: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace brindle

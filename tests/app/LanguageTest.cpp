// The game's own string tables and font, and how the language is chosen:
// both tables hold the same keys, every key is used and every key the code
// names exists; the font the game loads has every character of every table;
// --lang beats the settings file, which beats the locale; a switch is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/AppOptions.h"
#include "app/program/Language.h"
#include "app/render/AudioSettings.h"
#include "app/render/Font.h"
#include "engine/core/FileIO.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StringTable.h"

namespace {

namespace fs = std::filesystem;
using engine::strings::Language;

// The tests read the shipped assets and the source tree itself, reached from the tests folder that
// the build passes in as a macro.
const fs::path kRoot = fs::path(BRINDLE_TESTS_DIR) / "..";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every source and content file that can name a string-table key (the tests do not count).
std::string AllSources() {
  std::string all;
  for (const char* dir : {"app", "engine", "game", "assets/scene", "assets/templates"}) {
    // The iterator throws when a folder is missing, so renaming one of these fails the test
    // instead of quietly narrowing the search. The newline after each file keeps the end of one
    // from joining the start of the next into a false literal.
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h" || ext == ".json") all += Slurp(entry.path()) + "\n";
    }
  }
  return all;
}

// Each test starts with the shipped tables loaded and an empty scratch folder, named by process id
// so that tests running in parallel do not share it. settings_ is only a path at first: a test
// that wants a settings file calls Write.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // Log lines are kept for the whole process, so earlier ones are dropped before a test searches
    // them.
    engine::Log::ClearMemory();
    engine::strings::Reset();
    std::string error;
    ASSERT_TRUE(engine::strings::Load(kRoot / "assets" / "strings", &error)) << error;
    dir_ = fs::temp_directory_path() / ("brindle-language-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = dir_ / brindle::kSettingsFileName;
  }
  void TearDown() override {
    engine::strings::Reset();
    engine::Paths::Reset();
    fs::remove_all(dir_);
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before the next call reads it.
  void Write(const std::string& text) { std::ofstream(settings_) << text; }
  // Dereferences the parse result unchecked, so the file must already hold valid JSON.
  engine::Json ReadSettings() { return *engine::ParseJson(Slurp(settings_)); }

  fs::path dir_, settings_;
};

TEST_F(LanguageTest, BothTablesHoldTheSameKeysAndEveryKeyIsUsed) {
  const auto& en = engine::strings::Table(Language::English);
  const auto& zh = engine::strings::Table(Language::Chinese);
  ASSERT_FALSE(en.empty());
  for (const auto& [key, text] : en) {
    EXPECT_TRUE(zh.count(key)) << "zh.json lacks " << key;
    EXPECT_FALSE(text.empty()) << key;
  }
  // The loop above cannot see a key that only the Chinese table has, hence the second pass.
  for (const auto& [key, text] : zh) {
    EXPECT_TRUE(en.count(key)) << "en.json lacks " << key;
    EXPECT_FALSE(text.empty()) << key;
  }
  // Used: each key appears as a quoted literal in the code or the scene files.
  const std::string sources = AllSources();
  std::set<std::string> prefixes;
  for (const auto& [key, text] : en) {
    // The quotes on both sides demand the whole key: "guide.tap" would not count as used because
    // "guide.tapWanted" appears.
    EXPECT_NE(sources.find('"' + key + '"'), std::string::npos) << key << " is in the tables but nothing shows it";
    prefixes.insert(key.substr(0, key.find('.')));
  }
  // And the other way: a literal shaped like a key of ours names a key the tables have.
  std::string alternatives;
  // Joins the prefixes into a regex alternation: keys "win.collect" and "guide.restart" give
  // "guide|win", in the set's sorted order.
  for (const std::string& p : prefixes) alternatives += (alternatives.empty() ? "" : "|") + p;
  // Group 1 is the key without its quotes. Any quoted text that starts with a known prefix and a
  // dot matches, so such a literal must be a table key even if it was meant for something else.
  const std::regex literal("\"((?:" + alternatives + ")\\.[A-Za-z0-9_.]+)\"");
  int seen = 0;
  for (std::sregex_iterator it(sources.begin(), sources.end(), literal), end; it != end; ++it, ++seen) {
    EXPECT_TRUE(en.count((*it)[1].str())) << (*it)[1].str() << " is named in the code but is in no table";
  }
  // Every key should occur at least once and repeats count too, so fewer matches than keys means
  // the pattern misses literals. Without this, a pattern matching nothing would pass the loop
  // above.
  EXPECT_GE(seen, static_cast<int>(en.size()));
}

TEST_F(LanguageTest, TheGamesFontHasEveryCharacterOfEveryTable) {
  brindle::render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(brindle::render::UiFontFiles(kRoot / "assets"), &error)) << error;
  for (Language language : engine::strings::kLanguages) {
    for (const auto& [key, text] : engine::strings::Table(language)) {
      for (char32_t c : brindle::render::DecodeUtf8(text)) {
        // A line break is layout and needs no glyph.
        if (c == U'\n') continue;
        EXPECT_TRUE(font.Covers(c)) << engine::strings::Code(language) << " " << key << ": U+" << std::hex
                                    << static_cast<uint32_t>(c)
                                    << " is in no font of the game; run tools/subset-cjk-font.sh";
      }
    }
  }
  // Without the Chinese font the same tables would show boxes: the check can fail.
  brindle::render::Font latin;
  // Loads the first font file alone, so this relies on UiFontFiles listing the Latin font before
  // the Chinese one.
  ASSERT_TRUE(latin.Load(brindle::render::UiFontFiles(kRoot / "assets").front(), &error)) << error;
  EXPECT_FALSE(latin.Covers(U'关'));
  EXPECT_FALSE(latin.Covers(U'\uFFFF'));
}

TEST_F(LanguageTest, TheChineseFontStaysSmall) {
  const auto files = brindle::render::UiFontFiles(kRoot / "assets");
  // Must stop the test on failure, since the next check indexes the second file.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_LE(fs::file_size(files[1]), 1500u * 1000u) << "the cut-down Chinese font";
  EXPECT_TRUE(fs::exists(kRoot / "assets" / "fonts" / "LICENSE-NotoSansCJK.txt"));
}

TEST_F(LanguageTest, FlagBeatsTheSettingsFileWhichBeatsTheLocale) {
  struct Case {
    const char* flag;      // --lang, "" when not given
    const char* settings;  // the file's text, nullptr: no file
    const char* locale;    // LANG (LC_ALL and LC_MESSAGES unset)
    Language expected;
  } cases[] = {
      {"", nullptr, "zh_CN.UTF-8", Language::Chinese},
      {"", nullptr, "en_US.UTF-8", Language::English},
      {"en", nullptr, "zh_CN.UTF-8", Language::English},
      {"zh", R"({"language":"en"})", "en_US.UTF-8", Language::Chinese},
      {"", R"({"volume":0.5,"language":"zh"})", "en_US.UTF-8", Language::Chinese},
      {"", R"({"language":"en"})", "zh_CN.UTF-8", Language::English},
      {"", R"({"language":"klingon"})", "zh_CN.UTF-8", Language::Chinese},  // a bad value: the locale
      {"", R"({"language":7})", "en_US.UTF-8", Language::English},
      {"", "not json", "zh_CN.UTF-8", Language::Chinese},
  };
  // LC_ALL and LC_MESSAGES outrank LANG in the usual locale order, so both are unset below or a
  // case's LANG would not count. All three are put back at the end, for the tests that follow in
  // this process.
  const char* keep[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    // Copies the value, because the pointer from getenv may not survive later setenv calls. An
    // empty optional marks a variable that was not set at all.
    if (const char* v = std::getenv(keep[i])) saved[i] = v;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    // Clears the previous case's file, so that a nullptr row really runs without one.
    fs::remove(settings_);
    if (c.settings) Write(c.settings);
    setenv("LANG", c.locale, 1);
    engine::Log::ClearMemory();
    // An empty flag has to parse to no language, which leaves the choice to the file and then the
    // locale. With settings "klingon" and LANG zh_CN.UTF-8, neither flag nor file gives a
    // language, so Chinese comes from the locale.
    brindle::ChooseLanguage(engine::strings::ParseCode(c.flag), settings_);
    EXPECT_EQ(engine::strings::Current(), c.expected) << c.flag << " " << (c.settings ? c.settings : "-") << " "
                                                      << c.locale;
  }
  Write(R"({"language":"klingon"})");
  engine::Log::ClearMemory();
  brindle::ChooseLanguage(std::nullopt, settings_);
  EXPECT_TRUE(engine::Log::Contains("language: expected \"zh\" or \"en\"")) << "a bad saved value is reported";
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(keep[i], saved[i]->c_str(), 1);
    else unsetenv(keep[i]);
  }
}

TEST_F(LanguageTest, ASwitchIsKeptBesideTheSoundSettingsAndSurvivesTheirSave) {
  // SwitchLanguage takes no path; it finds the settings file through the data folder, which must
  // therefore be the one holding settings_.
  engine::Paths::SetDataDir(dir_);
  Write(R"({"volume":0.25,"muted":true})");
  std::string error;
  ASSERT_TRUE(brindle::SwitchLanguage(Language::Chinese, &error)) << error;
  EXPECT_EQ(engine::strings::Current(), Language::Chinese);
  EXPECT_EQ(engine::strings::Get("win.collect"), "领取");
  engine::Json j = ReadSettings();
  EXPECT_EQ(j["language"], "zh");
  EXPECT_EQ(j["volume"], 0.25);
  EXPECT_EQ(j["muted"], true);

  // The sound settings, saved later (the M key), keep the language.
  brindle::render::AudioSettings audio = brindle::render::AudioSettings::Load(settings_);
  // Only the mute is changed here; the language has to come through the sound settings' load and
  // save untouched.
  audio.muted = false;
  ASSERT_TRUE(audio.Save(settings_, &error)) << error;
  j = ReadSettings();
  EXPECT_EQ(j["language"], "zh");
  EXPECT_EQ(j["muted"], false);
  EXPECT_EQ(brindle::SavedLanguage(settings_), Language::Chinese);
  // Each side has its own constant for the file name. If they differed, language and sound would
  // land in two files and the sharing checked above would not happen in the game.
  EXPECT_EQ(std::string(brindle::kSettingsFileName), brindle::render::AudioSettings::kFileName);
}

TEST_F(LanguageTest, TheBrowsersLanguageCountsOnlyWhenNothingElseChose) {
  unsetenv("LC_ALL");
  brindle::ChooseLanguage(std::nullopt, settings_);  // no file: the locale decided, the browser may override
  brindle::UseBrowserLocale("zh-CN");
  EXPECT_EQ(engine::strings::Current(), Language::Chinese);
  // A second call still takes effect: applying one browser locale does not count as a choice that
  // blocks the next.
  brindle::UseBrowserLocale("en-US");
  EXPECT_EQ(engine::strings::Current(), Language::English);

  brindle::ChooseLanguage(Language::English, settings_);  // --lang en
  brindle::UseBrowserLocale("zh-CN");
  EXPECT_EQ(engine::strings::Current(), Language::English);

  Write(R"({"language":"zh"})");
  // No flag this time, so the saved language alone must keep the browser's out.
  brindle::ChooseLanguage(std::nullopt, settings_);
  brindle::UseBrowserLocale("en-GB");
  EXPECT_EQ(engine::strings::Current(), Language::Chinese);
}

TEST_F(LanguageTest, LangFlagIsValidated) {
  struct Case {
    std::vector<const char*> args;
    bool exits;
    const char* lang;
  } cases[] = {
      {{"brindle", "--lang", "zh"}, false, "zh"},
      {{"brindle", "--lang", "en"}, false, "en"},
      {{"brindle"}, false, ""},
      {{"brindle", "--lang", "fr"}, true, ""},
      {{"brindle", "--lang", "ZH"}, true, ""},
      {{"brindle", "--lang"}, true, ""},
  };
  // Codes are matched by exact case, so "ZH" is refused like "fr", and a trailing --lang without a
  // value is an error too.
  for (const Case& c : cases) {
    brindle::AppOptions o;
    const brindle::ParseResult r = brindle::ParseAppOptions(static_cast<int>(c.args.size()), c.args.data(), o);
    EXPECT_EQ(r.exit, c.exits) << c.args.back();
    if (c.exits) {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.message.find("--lang"), std::string::npos) << r.message;
    } else {
      // Without the flag the field stays empty, which is how "not given" is told apart from a
      // chosen language.
      EXPECT_EQ(o.lang, c.lang);
    }
  }
  brindle::AppOptions o;
  const char* bad[] = {"brindle", "--lang", "fr"};
  const brindle::ParseResult r = brindle::ParseAppOptions(3, bad, o);
  // The refusal must also list the accepted codes with their meaning.
  EXPECT_NE(r.message.find("zh (simplified Chinese) or en (English)"), std::string::npos) << r.message;
}

}  // namespace

// The string tables: locale rules, placeholders, loading and its errors, the
// Chinese table's fallback to English, and labels that follow a switch.
#include "engine/core/StringTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;
using engine::strings::Language;

// Most of these tests go through one path: small en.json and zh.json tables are written to a
// temporary directory, loaded, and looked up before and after a language switch. The loaded tables
// and the active language are shared by the whole process behind engine::strings, so they are
// reset before and after each test. The locale, environment and placeholder tests need no files.
// Labels hold a key and pick up the language in use when they are asked for their current text.
class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // The lookup test searches the remembered log for a warning, so messages left by an earlier
    // test must not be there to match.
    engine::Log::ClearMemory();
    engine::strings::Reset();
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, which is why it is wiped before it is created.
    dir_ = fs::temp_directory_path() / ("brindle-strings-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine::strings::Reset();
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // following Load reads it. An existing file of that name is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  fs::path dir_;
};

TEST_F(StringTableTest, LocalesStartingWithZhAreChinese) {
  struct Case {
    const char* locale;
    Language expected;
  } cases[] = {
      {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},  {"zh", Language::Chinese},
      {"zh-CN", Language::Chinese},       {"ZH-hans", Language::Chinese}, {"zh_CN@pinyin", Language::Chinese},
      {"en_US.UTF-8", Language::English}, {"C", Language::English},       {"POSIX", Language::English},
      {"", Language::English},            {"de_DE", Language::English},   {"zu_ZA", Language::English},
      {"zhx", Language::English},
  };
  // The language part is matched without regard to case and must end after "zh": "zh_TW" and
  // "ZH-hans" count, while "zhx" and "zu_ZA" give English.
  for (const Case& c : cases) EXPECT_EQ(engine::strings::FromLocale(c.locale), c.expected) << c.locale;

  EXPECT_EQ(engine::strings::ParseCode("zh"), Language::Chinese);
  EXPECT_EQ(engine::strings::ParseCode("EN"), Language::English);
  // Unlike FromLocale, which turns what it doesn't know into English, ParseCode returns no value,
  // so a caller can tell an unknown code from a request for English.
  EXPECT_EQ(engine::strings::ParseCode("fr"), std::nullopt);
  EXPECT_EQ(engine::strings::ParseCode(""), std::nullopt);
}

TEST_F(StringTableTest, EnvironmentFollowsThePosixOrder) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", Language::English},
      {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"", "", "zh_CN.UTF-8", Language::Chinese},  // empty is unset
      {nullptr, nullptr, nullptr, Language::English},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An optional keeps "not set" apart from "set to empty", and the string is a copy because a
  // later setenv may invalidate the pointer from getenv.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.messages, c.lang};
    // All three variables are set or removed for each row, so neither the machine's own locale nor
    // the row before can decide the result.
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(engine::strings::FromEnvironment(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
  // The checks above don't abort the test on a mismatch, so this restore is still reached and
  // later tests see the original environment.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST_F(StringTableTest, PlaceholdersAreFilledByNumber) {
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"Lv.{0}", "Lv.7"},         {"第{0}关", "第7关"},        {"{1} of {0}", "s of 7"},
      {"{2} stays", "{2} stays"}, {"{x} and {}", "{x} and {}"}, {"unclosed {0", "unclosed {0"},
      {"", ""},
  };
  // The arguments are "7" for {0} and "s" for {1}, so "{1} of {0}" becomes "s of 7". {2} has no
  // argument and stays as written, as do braces without a number or without an end.
  for (const Case& c : cases) EXPECT_EQ(engine::strings::FillPlaceholders(c.pattern, {"7", "s"}), c.expected) << c.pattern;
}

TEST_F(StringTableTest, LookupFollowsTheLanguageWithEnglishAsFallback) {
  Write("en.json", R"({"a": "Apple", "n": "Lv.{0}", "only": "English only"})");
  Write("zh.json", R"({"a": "苹果", "n": "第{0}关"})");
  std::string error;
  ASSERT_TRUE(engine::strings::Load(dir_, &error)) << error;
  // This comes before the first lookup, so the warning has to come from loading itself.
  EXPECT_TRUE(engine::Log::Contains("zh.json lacks \"only\"")) << "a missing translation is reported";

  EXPECT_EQ(engine::strings::Get("a"), "Apple");
  engine::strings::SetLanguage(Language::Chinese);
  EXPECT_EQ(engine::strings::Get("a"), "苹果");
  EXPECT_EQ(engine::strings::Format("n", {"3"}), "第3关");
  EXPECT_EQ(engine::strings::Get("only"), "English only");
  EXPECT_EQ(engine::strings::Get("nowhere"), "nowhere") << "an unknown key shows as itself";
  // Get answers an unknown key with the key, so Has is the way to detect one. It counts the
  // English fallback too: "only" is found while Chinese is active.
  EXPECT_FALSE(engine::strings::Has("nowhere"));
  EXPECT_TRUE(engine::strings::Has("only"));
}

TEST_F(StringTableTest, BadTablesFailWithTheFileNamedAndChangeNothing) {
  Write("en.json", R"({"a": "Apple"})");
  Write("zh.json", R"({"a": "苹果"})");
  std::string error;
  // A good pair is loaded first so that the failing loads below have something to leave intact.
  ASSERT_TRUE(engine::strings::Load(dir_, &error)) << error;
  struct Case {
    const char* zh;  // nullptr: the file is missing
    const char* complaint;
  } cases[] = {
      {nullptr, "zh.json"},
      {"{\"a\": ", "zh.json"},
      {"[\"a\"]", "expected an object"},
      {R"({"a": 3})", "a: expected a string"},
      {R"({"": "x"})", "an empty key"},
      {R"({"a": {"b": "c"}})", "a: expected a string"},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / "zh.json");
    if (c.zh) Write("zh.json", c.zh);
    // Without this, a complaint left from the row before could satisfy the searches below.
    error.clear();
    EXPECT_FALSE(engine::strings::Load(dir_, &error)) << (c.zh ? c.zh : "missing");
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    EXPECT_NE(error.find("zh.json"), std::string::npos) << error;
    engine::strings::SetLanguage(Language::Chinese);
    // Chinese is the table being broken, so it is the one read back. "Apple" here would mean that
    // the Chinese table was lost and the English fallback answered.
    EXPECT_EQ(engine::strings::Get("a"), "苹果") << "the tables loaded before are kept";
    engine::strings::SetLanguage(Language::English);
  }
}

TEST_F(StringTableTest, AKeyedLabelFollowsALanguageSwitch) {
  Write("en.json", R"({"title": "Level complete!", "n": "Lv.{0}"})");
  Write("zh.json", R"({"title": "过关啦！", "n": "第{0}关"})");
  std::string error;
  ASSERT_TRUE(engine::strings::Load(dir_, &error)) << error;
  engine::ui::Text title, level, plain;
  title.SetKey("title");
  level.SetKey("n", {"4"});
  plain.text = "120";
  // The text field is read directly here because SetKey fills it at once. After a switch the tests
  // ask Current instead, with no call on the label in between.
  EXPECT_EQ(title.text, "Level complete!") << "set at once";
  EXPECT_EQ(level.text, "Lv.4");

  engine::strings::SetLanguage(Language::Chinese);
  EXPECT_EQ(title.Current(), "过关啦！");
  EXPECT_EQ(level.Current(), "第4关");
  EXPECT_EQ(plain.Current(), "120") << "a plain label keeps its text";

  level.SetPlain("99");
  engine::strings::SetLanguage(Language::English);
  EXPECT_EQ(level.Current(), "99") << "a label made plain no longer follows its old key";
  EXPECT_EQ(title.Current(), "Level complete!");
}

}  // namespace

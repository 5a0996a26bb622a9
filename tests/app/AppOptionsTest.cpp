// The window front end's flags: --window WxH and --gallery.
#include "app/program/AppOptions.h"

#include <gtest/gtest.h>

#include "engine/core/FileIO.h"
#include "engine/core/Json.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brindle {
namespace {

// Puts a program name in front, as in a real argv, so tests list only the flags. The array has no
// null terminator, so the parser has to go by the count.
ParseResult Parse(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "brindle");
  return ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
}

TEST(AppOptions, WindowSizeIsWidthByHeightInRange) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  // 64x8192 sits on the lower limit for the width and the upper one for the height; 63 and 8193
  // are the nearest values outside. Either case of the x separates the sides.
  const Case cases[] = {
      {"720x1280", true, 720, 1280},
      {"540X960", true, 540, 960},
      {"64x8192", true, 64, 8192},
      {"63x100", false, 0, 0},       // too small
      {"720x8193", false, 0, 0},     // too large
      {"720", false, 0, 0},          // one side only
      {"x1280", false, 0, 0},
      {"720x", false, 0, 0},
      {"-720x1280", false, 0, 0},    // no signs
      {"720x1280x3", false, 0, 0},
      {"7e2x1280", false, 0, 0},
      {"99999999999x1", false, 0, 0},  // would overflow
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    std::string why;
    EXPECT_EQ(ParseWindowSize(c.text, w, h, &why), c.ok) << c.text;
    // The sizes are compared only on success, so the zeros in the refused rows are never checked.
    // A refusal has to explain the expected form instead.
    if (c.ok) {
      EXPECT_EQ(w, c.width) << c.text;
      EXPECT_EQ(h, c.height) << c.text;
    } else {
      EXPECT_NE(why.find("WIDTHxHEIGHT"), std::string::npos) << c.text;
    }
  }
}

TEST(AppOptions, WindowFlagFillsTheSizeOrExitsTwoWithOneLine) {
  AppOptions o;
  ParseResult r = Parse({"--window", "540x960"}, o);
  EXPECT_FALSE(r.exit) << r.message;
  EXPECT_EQ(o.windowWidth, 540);
  EXPECT_EQ(o.windowHeight, 960);

  AppOptions none;
  EXPECT_FALSE(Parse({}, none).exit);
  EXPECT_EQ(none.windowWidth, 0) << "no flag: the window fits the display";

  AppOptions bad;
  r = Parse({"--window", "big"}, bad);
  EXPECT_TRUE(r.exit);
  EXPECT_EQ(r.exitCode, 2);
  // ParseWindowSize sees only the value, so the flag's name has to be added by the caller that
  // knows it.
  EXPECT_NE(r.message.find("--window"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("for example 720x1280"), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find('\n'), std::string::npos) << "one line";
}

TEST(AppOptions, GalleryIsAWindowFlag) {
  AppOptions o;
  EXPECT_FALSE(Parse({"--gallery"}, o).exit);
  EXPECT_TRUE(o.gallery);
  // A fresh object, so the gallery flag set by the first parse cannot affect this one.
  AppOptions headless;
  const ParseResult r = Parse({"--gallery", "--headless"}, headless);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.message.find("--gallery needs the window"), std::string::npos) << r.message;
}

TEST(AppOptions, HelpGivesTheLevelRangeOfTheShippedTable) {
  std::string error;
  // The expected count comes from the data file itself, so adding levels needs no edit here, but
  // the help text has to follow.
  auto text = engine::ReadFile(std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets" / "data" / "LevelDataSO.json",
                               16u << 20, &error);
  ASSERT_TRUE(text) << error;
  auto table = engine::ParseJson(*text, &error);
  ASSERT_TRUE(table) << error;
  const size_t levels = (*table)["Levels"].size();
  // An empty table would make the test look for the range "1 to 0".
  ASSERT_GT(levels, 0u);

  AppOptions o;
  const ParseResult r = Parse({"--help"}, o);
  ASSERT_EQ(r.exitCode, 0);
  const size_t line = r.message.find("--level ");
  ASSERT_NE(line, std::string::npos);
  // Cuts out the one line. If no newline follows, npos minus the start is still a huge length,
  // which substr clamps to the end of the text.
  const std::string levelLine = r.message.substr(line, r.message.find('\n', line) - line);
  // The comma closes the number: without it, "1 to 50" would also match a line that says "1 to
  // 500".
  EXPECT_NE(levelLine.find("1 to " + std::to_string(levels) + ","), std::string::npos) << levelLine;
  EXPECT_EQ(levelLine.find("1000000"), std::string::npos) << levelLine;

  AppOptions bad;
  // Zero is just below the first level, so it is refused with the same exit code as a bad window
  // size.
  EXPECT_EQ(Parse({"--level", "0"}, bad).exitCode, 2);
}

}  // namespace
}  // namespace brindle

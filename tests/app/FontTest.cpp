// brindle::render::Font: UTF-8 decoding, glyphs into the atlas, line widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/render/Font.h"
#include "engine/core/FileIO.h"

using brindle::render::DecodeUtf8;
using brindle::render::Font;

namespace {

// Checks Font from the decoded text to the texels in its atlas: decoding, loading, drawing glyphs
// on demand, the range of rows to upload, fallback between fonts, atlas growth, the glyph cache on
// disk and the ink boxes. Most tests load the single Latin font found here, while those about
// Chinese text load the list from UiFontFiles. GetGlyph draws a glyph on its first request and
// marks its rows dirty, so tests call ClearDirty before the step whose effect they measure.
std::filesystem::path FontFile() {
  return std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets" / "fonts" / "DejaVuSans-Bold.ttf";
}

}  // namespace

TEST(Font, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // Valid bytes join their payload bits: E5 90 88 gives 5, 10 and 08 hex, which make U+5408. In
  // the malformed cases each bad byte becomes its own U+FFFD, so the two-byte overlong form of a
  // slash gives two of them and the three-byte surrogate gives three.
  const Case cases[] = {
      {"Level 3", U"Level 3"},
      {"\xC3\xA9", U"\u00E9"},                 // é
      {"\xE5\x90\x88\xE6\x88\x90", U"合成"},    // three-byte forms
      {"\xF0\x9F\x8D\x94", U"\U0001F354"},     // four bytes
      {"a\xFFz", U"a\uFFFDz"},                 // invalid lead byte
      {"\xE5\x90", U"\uFFFD\uFFFD"},           // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(Font, MissingOrBrokenFileIsAnError) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load("/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // This file exists but is no font, so the load fails on its content and not on opening it.
  auto junk = std::filesystem::temp_directory_path() / "brindle-font-test-junk.ttf";
  { std::FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("not a font at all", f); std::fclose(f); }
  EXPECT_FALSE(font.Load(junk, &error));
  EXPECT_FALSE(font.IsLoaded());
  // A glyph may be asked for even when no font is loaded; it comes back without ink.
  EXPECT_FALSE(font.GetGlyph(U'A').ink);
  std::filesystem::remove(junk);
}

TEST(Font, RendersGlyphsIntoTheAtlasOnce) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FontFile(), &error)) << error;
  // Cleared so that the dirty flag below can only come from drawing the A.
  font.ClearDirty();
  const Font::Glyph& a = font.GetGlyph(U'A');
  ASSERT_TRUE(a.ink);
  EXPECT_TRUE(font.IsDirty());
  EXPECT_GT(a.x1, a.x0);
  EXPECT_GT(a.y1, 0.0f) << "a capital stands above the baseline";
  EXPECT_GT(a.advance, 10.0f);
  // The glyph's atlas cell holds a distance field: inside > edge value somewhere.
  int inside = 0;
  // Both u and v are fractions of kAtlasSize, even when the atlas holds fewer rows than that.
  // Scaling v by AtlasRows would look at the wrong rows.
  for (int y = static_cast<int>(a.v0 * Font::kAtlasSize); y < static_cast<int>(a.v1 * Font::kAtlasSize); ++y) {
    for (int x = static_cast<int>(a.u0 * Font::kAtlasSize); x < static_cast<int>(a.u1 * Font::kAtlasSize); ++x) {
      if (font.Atlas()[static_cast<size_t>(y) * Font::kAtlasSize + static_cast<size_t>(x)] > 160) ++inside;
    }
  }
  EXPECT_GT(inside, 20);
  font.ClearDirty();
  font.GetGlyph(U'A');
  EXPECT_FALSE(font.IsDirty()) << "a cached glyph is not rendered again";
  // A space draws nothing but still has to move the pen.
  EXPECT_FALSE(font.GetGlyph(U' ').ink);
  EXPECT_GT(font.GetGlyph(U' ').advance, 0.0f);
  EXPECT_TRUE(font.GetGlyph(U'\u4E2D').ink) << "a character the font lacks shows the missing-glyph box";
}

TEST(Font, LineWidthGrowsWithTextAndSize) {
  Font font;
  ASSERT_TRUE(font.Load(FontFile(), nullptr));
  float one = font.MeasureLine(U"8", 32.0f);
  float three = font.MeasureLine(U"888", 32.0f);
  // Equal digits add up exactly, and doubling the pixel size doubles the width.
  EXPECT_NEAR(three, 3.0f * one, 0.01f);
  EXPECT_NEAR(font.MeasureLine(U"888", 64.0f), 2.0f * three, 0.01f);
  EXPECT_FLOAT_EQ(font.MeasureLine(U"", 32.0f), 0.0f);
  EXPECT_GT(font.LineHeight(), font.Ascent());
}

TEST(Font, PreloadedGlyphsNeedNoLaterAtlasChange) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FontFile(), &error)) << error;
  // Preload returns the number of glyphs with ink, so four characters give 3.
  EXPECT_EQ(font.Preload(U"AB C"), 3) << "the space has no ink";
  ASSERT_TRUE(font.IsDirty());
  EXPECT_EQ(font.DirtyTop(), 0) << "a fresh atlas is dirty all over";
  EXPECT_EQ(font.DirtyBottom(), font.AtlasRows());
  font.ClearDirty();
  // The dirty rows run from DirtyTop up to but not including DirtyBottom, so a top at or past the
  // bottom means an empty range.
  EXPECT_GE(font.DirtyTop(), font.DirtyBottom()) << "nothing left to upload";
  // Glyphs already there change nothing.
  font.GetGlyph(U'A');
  font.GetGlyph(U'C');
  EXPECT_FALSE(font.IsDirty());
  // A new glyph marks only the rows it was drawn into.
  const Font::Glyph& g = font.GetGlyph(U'Q');
  ASSERT_TRUE(g.ink);
  ASSERT_TRUE(font.IsDirty());
  // Adding 0.5 rounds to the nearest row; plain truncation could land one row short when the float
  // product falls just under a whole number.
  const int top = static_cast<int>(g.v0 * Font::kAtlasSize + 0.5f);
  const int bottom = static_cast<int>(g.v1 * Font::kAtlasSize + 0.5f);
  EXPECT_EQ(font.DirtyTop(), top);
  EXPECT_EQ(font.DirtyBottom(), bottom);
  EXPECT_LT(bottom - top, 100) << "one glyph's rows, not the whole atlas";
}

TEST(Font, AChainDrawsWhatTheFirstFontLacksFromTheNext) {
  const auto assets = std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets";
  Font latin, chain;
  std::string error;
  ASSERT_TRUE(latin.Load(FontFile(), &error)) << error;
  ASSERT_TRUE(chain.Load(brindle::render::UiFontFiles(assets), &error)) << error;
  // Covers has to be asked here, because GetGlyph returns ink even for a character the font lacks,
  // by drawing the missing-glyph box.
  EXPECT_FALSE(latin.Covers(U'关'));
  EXPECT_TRUE(chain.Covers(U'关'));
  EXPECT_FALSE(chain.Covers(U'\U0001F354')) << "in neither font";
  // The Latin font still draws Latin text: same advance, same metrics.
  EXPECT_FLOAT_EQ(chain.GetGlyph(U'A').advance, latin.GetGlyph(U'A').advance);
  EXPECT_FLOAT_EQ(chain.Ascent(), latin.Ascent());
  // A Chinese character at the Latin font's em: about one em wide, about as tall as a capital.
  const Font::Glyph& zh = chain.GetGlyph(U'关');
  const Font::Glyph& capital = chain.GetGlyph(U'H');
  ASSERT_TRUE(zh.ink);
  const float em = Font::kBakePixels * 0.86f;  // DejaVu's em is 0.86 of its line height at the bake size
  // The advance may differ from one em by a tenth of it.
  EXPECT_NEAR(zh.advance, em, em * 0.1f);
  const float capHeight = capital.y1 - capital.y0, zhHeight = zh.y1 - zh.y0;
  EXPECT_GT(zhHeight, capHeight * 0.9f);
  EXPECT_LT(zhHeight, capHeight * 1.5f);
  EXPECT_FLOAT_EQ(chain.Kerning(U'关', U'A'), 0.0f) << "no kerning across fonts";
}

TEST(Font, BothLanguagesFitTheAtlasTogether) {
  // ASCII and every character of both tables at once, as after a language
  // switch: no refill, so a switch never makes the atlas thrash.
  const auto assets = std::filesystem::path(BRINDLE_TESTS_DIR) / ".." / "assets";
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(brindle::render::UiFontFiles(assets), &error)) << error;
  std::u32string all;
  for (char32_t c = U' '; c <= U'~'; ++c) all.push_back(c);
  for (const char* table : {"en.json", "zh.json"}) {
    std::FILE* f = std::fopen((assets / "strings" / table).c_str(), "rb");
    ASSERT_NE(f, nullptr) << table;
    std::string text;
    char buffer[4096];
    // The whole file is gathered before decoding, because a character of several bytes can
    // straddle two 4096-byte reads and would then decode as malformed.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    all += DecodeUtf8(text);  // keys and punctuation too: more than the texts need
  }
  // Taken before Preload, since a refill of the atlas changes the generation.
  const int generation = font.Generation();
  const int freshRows = font.AtlasRows();
  EXPECT_LT(freshRows, Font::kAtlasSize) << "an empty atlas holds no empty megabyte";
  EXPECT_GT(font.Preload(all), 200);
  EXPECT_EQ(font.Generation(), generation) << "the atlas was refilled: it is too small for the tables";
  // It grew to hold them, in powers of two, always with an empty row past the lowest glyph.
  const int rows = font.AtlasRows();
  EXPECT_GT(rows, freshRows);
  // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is 512.
  EXPECT_EQ(rows & (rows - 1), 0) << rows;
  EXPECT_EQ(font.Atlas().size(), static_cast<size_t>(rows) * Font::kAtlasSize);
  int lowest = 0;
  for (char32_t c : all) {
    const Font::Glyph& g = font.GetGlyph(c);
    // v1 marks the row just past the glyph, so a lowest value below rows leaves at least the last
    // row untouched.
    if (g.ink) lowest = std::max(lowest, static_cast<int>(g.v1 * Font::kAtlasSize + 0.5f));
  }
  EXPECT_LT(lowest, rows);
  for (size_t x = 0; x < Font::kAtlasSize; ++x) {
    EXPECT_EQ(font.Atlas()[static_cast<size_t>(rows - 1) * Font::kAtlasSize + x], 0) << "the last row is empty";
  }
}

namespace {

// A scratch folder of this test's own, removed after.
struct CacheFolder {
  CacheFolder() {
    dir = std::filesystem::temp_directory_path() /
          ("brindle-glyph-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was cut off may have left under the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // As a destructor this also runs when a failed ASSERT leaves the test early.
  ~CacheFolder() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

void ExpectSameGlyphs(Font& a, Font& b, std::u32string_view text) {
  for (char32_t c : text) {
    // Copies, not references. A glyph that neither font has drawn yet is drawn in both here, in
    // the same order, so its place must match as well; the atlas comparison at the end then covers
    // the texels themselves.
    const Font::Glyph ga = a.GetGlyph(c), gb = b.GetGlyph(c);
    EXPECT_EQ(ga.ink, gb.ink) << static_cast<int>(c);
    EXPECT_EQ(ga.advance, gb.advance) << static_cast<int>(c);
    EXPECT_EQ(ga.u0, gb.u0) << static_cast<int>(c);
    EXPECT_EQ(ga.v1, gb.v1) << static_cast<int>(c);
    EXPECT_EQ(ga.x1, gb.x1) << static_cast<int>(c);
  }
  EXPECT_EQ(a.Atlas(), b.Atlas());
}

}  // namespace

TEST(Font, CachedGlyphsComeBackAsRenderedAndStayGrowable) {
  CacheFolder folder;
  const std::filesystem::path cache = folder.dir / "glyphs.bin";
  // The same set goes to SaveCache and LoadCache, because a cache is accepted only for the
  // codepoints it was made for.
  const std::u32string set = U"Level 12 +500 $";
  Font made;
  std::string error;
  ASSERT_TRUE(made.Load(FontFile(), &error)) << error;
  made.Preload(set);
  ASSERT_TRUE(made.SaveCache(cache, set, &error)) << error;

  // This font never preloads, so the glyphs compared first come from the cache file.
  Font cached;
  ASSERT_TRUE(cached.Load(FontFile(), &error)) << error;
  ASSERT_TRUE(cached.LoadCache(cache, set));
  EXPECT_TRUE(cached.IsDirty()) << "the GPU copy must be replaced";
  ExpectSameGlyphs(made, cached, set);
  // A glyph the cache lacks is rendered as usual, in the same place either way.
  ExpectSameGlyphs(made, cached, U"Q");
}

TEST(Font, AStaleOrDamagedCacheIsRefusedAndChangesNothing) {
  CacheFolder folder;
  const std::filesystem::path cache = folder.dir / "glyphs.bin";
  const std::u32string set = U"ABC";
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FontFile(), &error)) << error;
  font.Preload(set);
  ASSERT_TRUE(font.SaveCache(cache, set, &error)) << error;
  const std::string good = engine::ReadFile(cache).value_or("");
  ASSERT_FALSE(good.empty());

  // Another font file (a copy with one byte changed) or other codepoints: a different key.
  const std::filesystem::path otherFont = folder.dir / "other.ttf";
  std::string fontBytes = engine::ReadFile(FontFile()).value_or("");
  ASSERT_FALSE(fontBytes.empty());
  // Only the last byte changes, so the copy still loads as a font but must no longer match the
  // cache.
  fontBytes[fontBytes.size() - 1] ^= 0x01;
  ASSERT_TRUE(engine::WriteFileAtomic(otherFont, fontBytes, false));
  Font other;
  ASSERT_TRUE(other.Load(otherFont, &error)) << error;
  EXPECT_FALSE(other.LoadCache(cache, set)) << "made from another font";

  struct Case {
    const char* name;
    std::string bytes;
  };
  // Flipping a bit keeps the length, as does the case filled with z, so a check of the size alone
  // would let both through. The cut and grown cases change the length, by 9 bytes and by 1.
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x40;
  const Case damaged[] = {{"empty", ""},
                          {"cut short", good.substr(0, good.size() - 9)},
                          {"one bit flipped", flipped},
                          {"grown", good + "x"},
                          {"not a cache", std::string(good.size(), 'z')}};
  for (const Case& c : damaged) {
    ASSERT_TRUE(engine::WriteFileAtomic(cache, c.bytes, false));
    // A new font for each case, so that nothing left by one refused load can affect the next.
    Font fresh;
    ASSERT_TRUE(fresh.Load(FontFile(), &error)) << error;
    // Starts from a clean state, so a refused load that touched the atlas would show up as dirty.
    fresh.ClearDirty();
    const int generation = fresh.Generation();
    EXPECT_FALSE(fresh.LoadCache(cache, set)) << c.name;
    EXPECT_EQ(fresh.Generation(), generation) << c.name << ": nothing changed";
    EXPECT_FALSE(fresh.IsDirty()) << c.name;
    EXPECT_TRUE(fresh.GetGlyph(U'A').ink) << c.name << ": glyphs still render";
  }
  // The good bytes go back first, so the refusals below come from the codepoints and the absent
  // file, not from damage. The last load then shows that a font which refused a cache can still
  // accept a matching one.
  ASSERT_TRUE(engine::WriteFileAtomic(cache, good, false));
  Font again;
  ASSERT_TRUE(again.Load(FontFile(), &error)) << error;
  EXPECT_FALSE(again.LoadCache(cache, U"ABCD")) << "made for other codepoints";
  EXPECT_FALSE(again.LoadCache(folder.dir / "missing.bin", set));
  EXPECT_TRUE(again.LoadCache(cache, set));
}

// Each ink box holds exactly the glyph's texels at or above its level, and the
// boxes shrink as the level rises; the field changes no faster than kFieldStep.
TEST(Font, InkBoxesHoldTheTexelsAboveEachLevel) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FontFile(), &error)) << error;
  // Shapes that differ in their boxes: a letter in two pieces, a small dot, a wide letter and a
  // sign with curves.
  for (const char32_t c : {U'A', U'i', U'.', U'W', U'$'}) {
    const Font::Glyph& g = font.GetGlyph(c);
    ASSERT_TRUE(g.ink);
    const auto& boxes = font.Ink(c);
    const int left = static_cast<int>(g.u0 * Font::kAtlasSize), top = static_cast<int>(g.v0 * Font::kAtlasSize);
    // The glyph's quad is measured in texels at the bake size, so its width and height are also
    // those of its atlas cell.
    const int w = static_cast<int>(g.x1 - g.x0), h = static_cast<int>(g.y1 - g.y0);
    // Takes a position inside the cell, with 0, 0 at its top left corner, and returns a signed int
    // so that two texels can be subtracted.
    auto at = [&](int col, int row) {
      return static_cast<int>(font.Atlas()[static_cast<size_t>(top + row) * Font::kAtlasSize + static_cast<size_t>(left + col)]);
    };
    for (int k = 0; k < Font::kInkLevels; ++k) {
      SCOPED_TRACE(testing::Message() << static_cast<char>(c) << " level " << k);
      const Font::InkBox& b = boxes[static_cast<size_t>(k)];
      ASSERT_FALSE(b.empty) << "a glyph has ink well above every level";
      bool touches[4] = {false, false, false, false};  // a texel at the level on each side of the box
      for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
          // Texels below the level may lie anywhere; the others must fall inside the box, whose x1
          // and y1 are inclusive, unlike the bottom of the dirty range.
          if (at(col, row) < Font::kInkLevel[k]) continue;
          EXPECT_TRUE(col >= b.x0 && col <= b.x1 && row >= b.y0 && row <= b.y1) << col << "," << row;
          // One texel can touch several sides, so all four are tested each time. If x0 were 3 and
          // the leftmost texel at the level stood in column 4, touches[0] would stay false and the
          // box would be too wide.
          touches[0] |= col == b.x0, touches[1] |= col == b.x1, touches[2] |= row == b.y0, touches[3] |= row == b.y1;
        }
      }
      EXPECT_TRUE(touches[0] && touches[1] && touches[2] && touches[3]) << "the box is no larger than its texels";
      // A texel that reaches a higher level also reaches the one below, so each box must lie
      // within the box before it.
      if (k > 0) {
        const Font::InkBox& lower = boxes[static_cast<size_t>(k - 1)];
        EXPECT_TRUE(b.x0 >= lower.x0 && b.x1 <= lower.x1 && b.y0 >= lower.y0 && b.y1 <= lower.y1);
      }
    }
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col + 1 < w; ++col) {
        // kFieldStep is a fraction of the full 0 to 255 range for one texel sideways, and the 0.01
        // absorbs float rounding. The loop stops at col + 1 < w, so it never reads into the
        // neighbouring cell.
        ASSERT_LE(std::abs(at(col + 1, row) - at(col, row)), Font::kFieldStep * 255.0f + 0.01f) << col << "," << row;
      }
    }
  }
}

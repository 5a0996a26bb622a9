#pragma once
// Font: TrueType fonts turned into signed-distance glyphs on demand, packed
// into one square 8-bit atlas that the UI renderer uploads. CPU only, so text
// layout is testable without a window.
//
// Load takes a chain of font files: the first gives the metrics and every
// glyph it has; a codepoint it lacks is taken from the next file that has it,
// scaled to the same em (the Latin font first, then the Chinese one: see
// UiFontFiles).
//
// Glyphs are rendered at kBakePixels and scaled on screen; the distance field
// keeps edges sharp at any size. A codepoint no font of the chain has draws
// as the first font's missing-glyph box. When the atlas is full it is cleared and refilled
// (Generation() changes, so the GPU copy is replaced). The atlas is held only
// down to AtlasRows(), a power of two past the lowest row in use that grows as
// glyphs fill it: the rows below are empty, and a start's glyphs fill a fifth
// of the square, so neither this copy nor the GPU's keeps the empty megabyte.
// Glyph coordinates stay those of the whole square. Load reads the file
// once; a missing or malformed file is an error, never a crash. Preload
// renders glyphs ahead of their first use (a glyph rendered mid-game costs
// that frame the rendering and an atlas upload); DirtyRows tells which rows
// of the atlas changed since the last ClearDirty, so only those are uploaded.
//
// Rendering glyphs is most of a cold start's text work, so the glyphs made so
// far can be kept in a cache file (SaveCache) and taken back at the next start
// (LoadCache). The file is keyed by a hash of the font file's bytes, the bake
// settings and the codepoints it was made for: another font, a changed font or
// other sizes or codepoints find it stale and it is made again. A damaged file
// (short, bad checksum, values out of range) is refused whole and changes nothing.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brindle::render {

/// UTF-8 to codepoints; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

/// The fonts the game draws its interface with, in fallback order: the Latin
/// font, then the Chinese font cut down to the string tables' characters.
std::vector<std::filesystem::path> UiFontFiles(const std::filesystem::path& assetsDir);

class Font {
 public:
  static constexpr float kBakePixels = 48.0f;
  static constexpr int kPadding = 5;
  static constexpr int kAtlasSize = 1024;

  struct Glyph {
    bool ink = false;            // false for blanks (space) and codepoints with no outline
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen at bake size, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v down
    float advance = 0;           // pen advance at bake size
  };

  /// The most the distance field changes from one texel to the next (a texel is a
  /// bake pixel; the stored value is truncated to a byte), as a fraction of 1.
  static constexpr float kFieldStep = (128.0f / kPadding + 1.0f) / 255.0f;
  /// Field values for which InkBoxes are kept.
  static constexpr int kInkLevels = 5;
  static constexpr uint8_t kInkLevel[kInkLevels] = {24, 40, 56, 72, 88};
  /// The texels of a glyph's atlas rect at or above one of kInkLevel: columns
  /// [x0, x1] and rows [y0, y1] from the rect's top-left, inclusive; none when empty.
  struct InkBox {
    bool empty = true;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Loads a chain of fonts (the first is the main one); false, naming the file, if any cannot be read.
  bool Load(const std::vector<std::filesystem::path>& chain, std::string* error);
  bool Load(const std::filesystem::path& ttf, std::string* error) { return Load(std::vector{ttf}, error); }
  bool IsLoaded() const { return loaded_; }
  /// True when some font of the chain has an outline or a blank for `codepoint` (not the missing-glyph box).
  bool Covers(char32_t codepoint) const;

  /// The glyph of `codepoint`, rendered into the atlas on first use.
  const Glyph& GetGlyph(char32_t codepoint);
  /// The InkBox of `codepoint`'s glyph for each of kInkLevel (measured on first use).
  const std::array<InkBox, kInkLevels>& Ink(char32_t codepoint);
  /// Renders every codepoint of `codepoints` into the atlas now; returns how many have ink.
  int Preload(std::u32string_view codepoints);
  /// Extra advance between two codepoints at bake size (usually negative).
  float Kerning(char32_t a, char32_t b) const;
  float Ascent() const { return ascent_; }    // above the baseline, bake size
  float Descent() const { return descent_; }  // below the baseline (negative)
  float LineHeight() const { return ascent_ - descent_ + lineGap_; }

  /// Takes the glyphs and atlas of `file` when it was made by SaveCache from this very font
  /// file, these bake settings and these `codepoints`; false (nothing changed) otherwise.
  bool LoadCache(const std::filesystem::path& file, std::u32string_view codepoints);
  /// Writes the glyphs rendered so far and their atlas to `file` (atomically), keyed for `codepoints`.
  bool SaveCache(const std::filesystem::path& file, std::u32string_view codepoints, std::string* error) const;

  /// Width of one line of text at a pixel height of `pixels`.
  float MeasureLine(std::u32string_view line, float pixels);

  /// The atlas rows [0, AtlasRows()), kAtlasSize bytes each; every row below is empty.
  const std::vector<uint8_t>& Atlas() const { return atlas_; }
  /// Rows the atlas holds: a power of two, more than the rows in use (or kAtlasSize, the most).
  int AtlasRows() const { return atlasRows_; }
  /// Changes whenever the atlas is cleared; the region below grows as glyphs are added.
  int Generation() const { return generation_; }
  /// True when glyphs were added since the last ClearDirty (the GPU copy is stale).
  bool IsDirty() const { return dirty_; }
  void ClearDirty() {
    dirty_ = false;
    dirtyTop_ = kAtlasSize;
    dirtyBottom_ = 0;
  }
  /// The atlas rows [top, bottom) changed since the last ClearDirty (top >= bottom: none).
  int DirtyTop() const { return dirtyTop_; }
  int DirtyBottom() const { return dirtyBottom_; }

 private:
  struct Impl;
  bool Pack(int w, int h, int& x, int& y);
  void ResetAtlas();
  /// Makes the atlas hold more than `usedRows` rows (each new row empty).
  void HoldRows(int usedRows);

  uint64_t CacheKey(std::u32string_view codepoints) const;

  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
  uint64_t fontHash_ = 0;  // of the font file's bytes
  float scale_ = 1.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  static constexpr int kFewestAtlasRows = 64;
  std::vector<uint8_t> atlas_;
  int atlasRows_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  int generation_ = 0;
  bool dirty_ = false;
  int dirtyTop_ = kAtlasSize, dirtyBottom_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, std::array<InkBox, kInkLevels>> ink_;  // of glyphs in the atlas as it is
};

}  // namespace brindle::render

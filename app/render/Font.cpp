/*
 * Bakes glyphs on demand into one distance-field atlas and saves or restores that atlas as a cache
 * file. Load has to succeed first; until then GetGlyph hands out one shared empty glyph. GetGlyph
 * does the baking: it finds a face, renders the glyph, gets a place from Pack and memory from
 * HoldRows, and widens the range of dirty rows. Ink, Preload and MeasureLine go through it, so
 * they can bake too and, when the atlas is full, set off ResetAtlas, which drops the glyphs baked
 * before. generation_ rises whenever the layout is replaced, by ResetAtlas or by LoadCache.
 */
#include "app/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/FileIO.h"

namespace brindle::render {
namespace {

// A 64-bit hash over 8-byte words (tail bytes folded in), fast enough for a
// font of many megabytes at every start.
uint64_t HashBytes(const void* data, size_t size, uint64_t seed = 0x9E3779B97F4A7C15ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  // The length goes into the start value because the tail is padded with zeros: without it, data
  // ending in a zero byte could hash like the same data one byte shorter.
  uint64_t h = seed ^ (static_cast<uint64_t>(size) * 0xFF51AFD7ED558CCDull);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    // Copied with memcpy because the data need not be aligned for a 64-bit read.
    std::memcpy(&w, p + i, 8);
    w *= 0xC4CEB9FE1A85EC53ull;
    w ^= w >> 31;
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  // Up to seven bytes are left over, the first in the lowest position: 11 bytes make one full word
  // and a tail of three.
  for (size_t k = 0; i + k < size; ++k) tail |= static_cast<uint64_t>(p[i + k]) << (8 * k);
  h = (h ^ (tail * 0xC4CEB9FE1A85EC53ull)) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

constexpr char kCacheMagic[8] = {'B', 'R', 'F', 'A', 'T', 'L', 'S', '1'};

// The cache file: magic, key, glyph count, shelf, used rows, glyph records, atlas rows, checksum.
struct CacheHeader {
  // Written and read as raw memory, so the order and types of the fields are the file format.
  // CacheKey takes in the size of CacheGlyph but nothing of this header, so a changed header calls
  // for a new kCacheMagic.
  char magic[8];
  uint64_t key;
  uint32_t glyphCount;
  int32_t shelfX, shelfY, shelfHeight;
  int32_t rows;  // atlas rows stored, from the top
  float ascent, descent, lineGap;
};
struct CacheGlyph {
  uint32_t codepoint;
  uint32_t ink;
  float x0, y0, x1, y1, u0, v0, u1, v1, advance;
};

}  // namespace

struct Font::Impl {
  struct Face {
    // `info` keeps pointers into these bytes, so they must stay unchanged and in place for as long
    // as the face is used.
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to bake pixels
  };
  std::vector<Face> faces;  // the chain; faces[0] gives the metrics

  /// The face and glyph index that draw `codepoint`: the first face that has it, else the main face's box.
  std::pair<const Face*, int> Find(char32_t codepoint) const {
    // Chain order decides: a character present in two fonts comes from the earlier one. Index 0 is
    // the font's missing glyph and therefore counts as not found.
    for (const Face& f : faces) {
      if (int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)); index != 0) return {&f, index};
    }
    return {&faces[0], 0};
  }
};

// The order matters: the first font sets the line metrics, scale and kerning, and the second is
// asked only for what the first lacks.
std::vector<std::filesystem::path> UiFontFiles(const std::filesystem::path& assetsDir) {
  return {assetsDir / "fonts" / "DejaVuSans-Bold.ttf", assetsDir / "fonts" / "NotoSansCJKsc-Bold-subset.ttf"};
}

std::u32string DecodeUtf8(std::string_view s) {
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of continuation bytes, and -1 marks a byte that
    // cannot start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Keeps only the payload bits of the lead byte. For E4 B8 AD, extra is 2 and the mask 0x0F, so
    // cp goes 0x4, 0x138, 0x4E2D.
    char32_t cp = extra < 0 ? 0 : extra == 0 ? c : (c & (0x7F >> (extra + 1)));
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok) ok = cp >= kMinimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      // Only one byte is skipped, so decoding picks up again at the next valid lead byte. C0 80,
      // an overlong zero, therefore gives two replacement characters.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::vector<std::filesystem::path>& chain, std::string* error) {
  if (chain.empty()) {
    if (error) *error = "no font file given";
    return false;
  }
  // The new chain is built aside and takes the place of impl_ only once every file has been read
  // and parsed, so a failed Load leaves the previous font and its atlas in use.
  auto impl = std::make_unique<Impl>();
  impl->faces.resize(chain.size());  // sized once: each stbtt_fontinfo points into its own bytes
  for (size_t i = 0; i < chain.size(); ++i) {
    Impl::Face& face = impl->faces[i];
    std::string why;
    auto bytes = engine::ReadFile(chain[i], 32u << 20, &why);
    if (!bytes) {
      if (error) *error = chain[i].string() + ": " + why;
      return false;
    }
    face.bytes = std::move(*bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(face.bytes.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, data, offset)) {
      if (error) *error = chain[i].string() + ": not a TrueType font";
      return false;
    }
  }
  // The cache key covers every font of the chain, in order.
  fontHash_ = 0x9E3779B97F4A7C15ull;
  // Each file's hash seeds the next, which makes the result depend on the order of the fonts as
  // well as on their bytes.
  for (const Impl::Face& face : impl->faces) fontHash_ = HashBytes(face.bytes.data(), face.bytes.size(), fontHash_);
  impl_ = std::move(impl);
  Impl::Face& main = impl_->faces[0];
  scale_ = main.scale = stbtt_ScaleForPixelHeight(&main.info, kBakePixels);
  // The others at the main font's em size, so a Chinese character stands as tall as a capital beside it.
  const float emPixels = stbtt_ScaleForMappingEmToPixels(&main.info, 1.0f);
  for (size_t i = 1; i < impl_->faces.size(); ++i) {
    Impl::Face& face = impl_->faces[i];
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, scale_ / emPixels);
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&main.info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale_;
  descent_ = static_cast<float>(descent) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;
  glyphs_.clear();
  ResetAtlas();
  loaded_ = true;
  return true;
}

// atlasRows_ and atlas_ are emptied before HoldRows so that it allocates afresh and every texel
// starts at zero. The ink boxes go as well, since they are found through the glyphs. References
// that GetGlyph or Ink returned earlier are dead after this.
void Font::ResetAtlas() {
  atlasRows_ = 0;
  atlas_ = {};
  HoldRows(0);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  glyphs_.clear();
  ink_.clear();
  ++generation_;
  dirty_ = true;
  dirtyTop_ = 0;
  dirtyBottom_ = atlasRows_;
}

void Font::HoldRows(int usedRows) {
  // At least one empty row past the last in use: sampling the lowest glyph's
  // edge then reads the same empty row as it would in the whole square.
  int rows = std::max(atlasRows_, kFewestAtlasRows);
  while (rows <= usedRows && rows < kAtlasSize) rows *= 2;
  // At full height there may be no spare row left; the cap takes precedence over the empty-row
  // rule.
  rows = std::min(rows, kAtlasSize);
  if (rows == atlasRows_) return;
  atlasRows_ = rows;
  // The width is fixed, so growing only adds zeroed rows at the end and baked glyphs keep their
  // offsets.
  atlas_.resize(static_cast<size_t>(kAtlasSize) * static_cast<size_t>(rows), 0);
}

// Fills shelves from left to right and opens a new one below when the row is full. One free texel
// is kept to the right and below: a glyph 40 wide and 50 high at x 0 puts the next at x 41, and
// the next shelf starts 51 rows down. A failed call may already have moved the shelf, which is
// harmless as the caller then resets the atlas.
bool Font::Pack(int w, int h, int& x, int& y) {
  if (w > kAtlasSize || h > kAtlasSize) return false;
  if (shelfX_ + w > kAtlasSize) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The reference survives later insertions but not a reset of the atlas, so copy what you need
// before asking for another glyph.
const Font::Glyph& Font::GetGlyph(char32_t codepoint) {
  static const Glyph kNone;
  if (!loaded_) return kNone;
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  Glyph g;
  const auto [face, index] = impl_->Find(codepoint);  // index 0: the missing-glyph box
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * face->scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = nullptr;
  // Spaces and control characters get no bitmap, only an advance, and take no room in the atlas.
  if (codepoint > 32) {
    // The outline lies at value 128 and each texel of distance changes it by 128 / kPadding, so it
    // reaches 0 just as the padding ends.
    sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  }
  if (sdf && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!Pack(w, h, x, y)) {
      // Full: start over with only the glyphs still asked for.
      ResetAtlas();
      Pack(w, h, x, y);
    }
    // Must come before the copy, which writes into rows that may not be allocated yet.
    HoldRows(y + h);
    for (int row = 0; row < h; ++row) {
      std::memcpy(&atlas_[static_cast<size_t>(y + row) * kAtlasSize + static_cast<size_t>(x)],
                  sdf + static_cast<size_t>(row) * static_cast<size_t>(w), static_cast<size_t>(w));
    }
    // Both u and v are divided by the full kAtlasSize, not by the rows held, so coordinates stay
    // valid when HoldRows adds rows.
    const float inv = 1.0f / kAtlasSize;
    g.ink = true;
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    // The box is relative to the baseline with y up: yoff = -40 and h = 50 give y1 = 40 and y0 =
    // -10. v still runs downward, so v0 belongs to y1.
    g.y0 = static_cast<float>(-(yoff + h));  // stb's y grows downward
    g.y1 = static_cast<float>(-yoff);
    g.u0 = static_cast<float>(x) * inv;
    g.u1 = static_cast<float>(x + w) * inv;
    g.v0 = static_cast<float>(y) * inv;
    g.v1 = static_cast<float>(y + h) * inv;
    dirty_ = true;
    // The dirty rows form one half-open range, [dirtyTop_, dirtyBottom_), widened to take in each
    // new glyph.
    dirtyTop_ = std::min(dirtyTop_, y);
    dirtyBottom_ = std::max(dirtyBottom_, y + h);
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  return glyphs_.emplace(codepoint, g).first->second;
}

const std::array<Font::InkBox, Font::kInkLevels>& Font::Ink(char32_t codepoint) {
  // Has to run before the lookup in ink_, because baking the glyph may reset the atlas and empty
  // ink_ with it.
  const Glyph& g = GetGlyph(codepoint);
  if (auto it = ink_.find(codepoint); it != ink_.end()) return it->second;
  std::array<InkBox, kInkLevels> boxes{};
  if (g.ink) {
    // The bitmap's place and size are worked back from the glyph's floats; rounding undoes the
    // small error of the division by kAtlasSize.
    const int left = static_cast<int>(std::lround(g.u0 * kAtlasSize)), top = static_cast<int>(std::lround(g.v0 * kAtlasSize));
    const int w = static_cast<int>(std::lround(g.x1 - g.x0)), h = static_cast<int>(std::lround(g.y1 - g.y0));
    for (int row = 0; row < h; ++row) {
      const uint8_t* texel = &atlas_[static_cast<size_t>(top + row) * kAtlasSize + static_cast<size_t>(left)];
      for (int col = 0; col < w; ++col) {
        // Stops at the first level the texel misses, which requires kInkLevel to be in ascending
        // order. A texel that reaches the first two levels widens the first two boxes.
        for (int k = 0; k < kInkLevels && texel[col] >= kInkLevel[k]; ++k) {
          InkBox& b = boxes[static_cast<size_t>(k)];
          if (b.empty) b = {false, col, col, row, row};
          b.x0 = std::min(b.x0, col);
          b.x1 = std::max(b.x1, col);
          // Rows are visited from top to bottom, so the latest one is the largest and y0 keeps the
          // row of the first hit. Boxes count from the bitmap's top left, with both ends included.
          b.y1 = row;
        }
      }
    }
  }
  return ink_.emplace(codepoint, boxes).first->second;
}

// Counts the characters that have a bitmap. Repeated ones count again, and so does a missing-glyph
// box.
int Font::Preload(std::u32string_view codepoints) {
  int inked = 0;
  for (char32_t c : codepoints) inked += GetGlyph(c).ink ? 1 : 0;
  return inked;
}

// Tells a real glyph from the missing-glyph box, which GetGlyph does not, and bakes nothing.
bool Font::Covers(char32_t codepoint) const {
  if (!loaded_) return false;
  for (const Impl::Face& f : impl_->faces) {
    if (stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)) != 0) return true;
  }
  return false;
}

float Font::Kerning(char32_t a, char32_t b) const {
  if (!loaded_) return 0.0f;
  // Pairs within the main font only: its table knows nothing of the fallback's glyphs.
  const stbtt_fontinfo& main = impl_->faces[0].info;
  const int ia = stbtt_FindGlyphIndex(&main, static_cast<int>(a));
  const int ib = stbtt_FindGlyphIndex(&main, static_cast<int>(b));
  if (ia == 0 || ib == 0) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&main, ia, ib)) * scale_;
}

// Any change of fonts, bake settings or requested characters gives another key, and LoadCache then
// refuses the file. The order of `codepoints` counts too, so saving and loading must pass the same
// sequence.
uint64_t Font::CacheKey(std::u32string_view codepoints) const {
  const int32_t settings[] = {static_cast<int32_t>(kBakePixels * 1000.0f), kPadding, kAtlasSize,
                              static_cast<int32_t>(sizeof(CacheGlyph))};
  uint64_t key = HashBytes(settings, sizeof settings, fontHash_);
  return HashBytes(codepoints.data(), codepoints.size() * sizeof(char32_t), key);
}

bool Font::SaveCache(const std::filesystem::path& file, std::u32string_view codepoints, std::string* error) const {
  if (!loaded_) {
    if (error) *error = "no font loaded";
    return false;
  }
  CacheHeader header{};
  std::memcpy(header.magic, kCacheMagic, sizeof kCacheMagic);
  header.key = CacheKey(codepoints);
  header.glyphCount = static_cast<uint32_t>(glyphs_.size());
  header.shelfX = shelfX_;
  header.shelfY = shelfY_;
  header.shelfHeight = shelfHeight_;
  // Only rows down to the end of the current shelf are stored; below that nothing has been baked.
  header.rows = std::min(kAtlasSize, shelfY_ + shelfHeight_);
  header.ascent = ascent_;
  header.descent = descent_;
  header.lineGap = lineGap_;
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  // In codepoint order, so the same glyphs always make the same file.
  std::vector<std::pair<char32_t, Glyph>> sorted(glyphs_.begin(), glyphs_.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [cp, g] : sorted) {
    const CacheGlyph c{static_cast<uint32_t>(cp), g.ink ? 1u : 0u, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1,
                       g.advance};
    out.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  out.append(reinterpret_cast<const char*>(atlas_.data()), static_cast<size_t>(header.rows) * kAtlasSize);
  // The checksum covers everything before it, header included, and LoadCache leaves out the same
  // last eight bytes when it compares.
  const uint64_t sum = HashBytes(out.data(), out.size());
  out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  return engine::WriteFileAtomic(file, out, false, error);
}

// Every check comes before the first change to a member, so a refused file leaves glyphs and atlas
// as they were. The font chain must already be loaded, since the key depends on it.
bool Font::LoadCache(const std::filesystem::path& file, std::u32string_view codepoints) {
  if (!loaded_) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  constexpr size_t kLargest = sizeof(CacheHeader) + 65536 * sizeof(CacheGlyph) +
                              static_cast<size_t>(kAtlasSize) * kAtlasSize + sizeof(uint64_t);
  if (ec || size > kLargest) return false;
  auto bytes = engine::ReadFile(file, kLargest, nullptr);
  if (!bytes || bytes->size() < sizeof(CacheHeader) + sizeof(uint64_t)) return false;
  const std::string& in = *bytes;
  uint64_t sum = 0;
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  if (HashBytes(in.data(), in.size() - sizeof sum) != sum) return false;
  CacheHeader header{};
  std::memcpy(&header, in.data(), sizeof header);
  if (std::memcmp(header.magic, kCacheMagic, sizeof kCacheMagic) != 0 || header.key != CacheKey(codepoints)) {
    return false;
  }
  if (header.glyphCount > 65536 || header.rows < 0 || header.rows > kAtlasSize || header.shelfX < 0 ||
      header.shelfX > kAtlasSize || header.shelfY < 0 || header.shelfHeight < 0 ||
      header.shelfY + header.shelfHeight > kAtlasSize) {
    return false;
  }
  // The counts have been bounded above, so this sum cannot overflow. An exact match then
  // guarantees that the glyph loop and the atlas copy stay inside the buffer.
  const size_t expected = sizeof header + header.glyphCount * sizeof(CacheGlyph) +
                          static_cast<size_t>(header.rows) * kAtlasSize + sizeof sum;
  if (in.size() != expected) return false;
  std::unordered_map<char32_t, Glyph> glyphs;
  const char* at = in.data() + sizeof header;
  for (uint32_t i = 0; i < header.glyphCount; ++i, at += sizeof(CacheGlyph)) {
    CacheGlyph c;
    std::memcpy(&c, at, sizeof c);
    Glyph g;
    g.ink = c.ink != 0;
    g.x0 = c.x0, g.y0 = c.y0, g.x1 = c.x1, g.y1 = c.y1;
    g.u0 = c.u0, g.v0 = c.v0, g.u1 = c.u1, g.v1 = c.v1;
    g.advance = c.advance;
    glyphs.emplace(static_cast<char32_t>(c.codepoint), g);
  }
  // As in ResetAtlas, the old texels go first, so rows beyond the stored ones read zero.
  atlasRows_ = 0;
  atlas_ = {};
  HoldRows(std::max(header.rows, header.shelfY + header.shelfHeight));
  std::memcpy(atlas_.data(), at, static_cast<size_t>(header.rows) * kAtlasSize);
  glyphs_ = std::move(glyphs);
  ink_.clear();
  // With the shelf restored, new glyphs are packed after the cached ones and not over them.
  shelfX_ = header.shelfX;
  shelfY_ = header.shelfY;
  shelfHeight_ = header.shelfHeight;
  ++generation_;
  dirty_ = true;
  dirtyTop_ = 0;
  dirtyBottom_ = atlasRows_;
  return true;
}

// Sums advances and kerning in bake pixels and scales once at the end: 96 units at half the bake
// size measure 48. Kerning applies between neighbours only, so a single character has none and an
// empty line is 0 wide.
float Font::MeasureLine(std::u32string_view line, float pixels) {
  float width = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) {
    width += GetGlyph(line[i]).advance;
    if (i + 1 < line.size()) width += Kerning(line[i], line[i + 1]);
  }
  return width * pixels / kBakePixels;
}

}  // namespace brindle::render

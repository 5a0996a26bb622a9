#include "app/render/Font.h"

#include <cstring>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/FileIO.h"

namespace brindle::render {

struct Font::Impl {
  struct Face {
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f;  // font units to bake pixels
  };
  std::vector<Face> faces;  // the chain; faces[0] gives the metrics

  /// The face and glyph index that draw `codepoint`: the first face that has it, else the main face's box.
  std::pair<const Face*, int> Find(char32_t codepoint) const {
    for (const Face& f : faces) {
      if (int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)); index != 0) return {&f, index};
    }
    return {&faces[0], 0};
  }
};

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
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra < 0 ? 0 : extra == 0 ? c : (c & (0x7F >> (extra + 1)));
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok) ok = cp >= kMinimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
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

void Font::ResetAtlas() {
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  glyphs_.clear();
  ++generation_;
  dirty_ = true;
  dirtyTop_ = 0;
  dirtyBottom_ = kAtlasSize;
}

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
  if (codepoint > 32) {
    sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  }
  if (sdf && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!Pack(w, h, x, y)) {
      // Full: start over with only the glyphs still asked for.
      ResetAtlas();
      Pack(w, h, x, y);
    }
    for (int row = 0; row < h; ++row) {
      std::memcpy(&atlas_[static_cast<size_t>(y + row) * kAtlasSize + static_cast<size_t>(x)],
                  sdf + static_cast<size_t>(row) * static_cast<size_t>(w), static_cast<size_t>(w));
    }
    const float inv = 1.0f / kAtlasSize;
    g.ink = true;
    g.x0 = static_cast<float>(xoff);
    g.x1 = static_cast<float>(xoff + w);
    g.y0 = static_cast<float>(-(yoff + h));  // stb's y grows downward
    g.y1 = static_cast<float>(-yoff);
    g.u0 = static_cast<float>(x) * inv;
    g.u1 = static_cast<float>(x + w) * inv;
    g.v0 = static_cast<float>(y) * inv;
    g.v1 = static_cast<float>(y + h) * inv;
    dirty_ = true;
    dirtyTop_ = std::min(dirtyTop_, y);
    dirtyBottom_ = std::max(dirtyBottom_, y + h);
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  return glyphs_.emplace(codepoint, g).first->second;
}

int Font::Preload(std::u32string_view codepoints) {
  int inked = 0;
  for (char32_t c : codepoints) inked += GetGlyph(c).ink ? 1 : 0;
  return inked;
}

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

float Font::MeasureLine(std::u32string_view line, float pixels) {
  float width = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) {
    width += GetGlyph(line[i]).advance;
    if (i + 1 < line.size()) width += Kerning(line[i], line[i + 1]);
  }
  return width * pixels / kBakePixels;
}

}  // namespace brindle::render

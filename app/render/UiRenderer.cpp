#include "app/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/HandSprite.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiCover.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"

namespace brindle::render {
namespace {

using engine::Vec2;
using engine::Vec4;

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in float aMode;
layout(location = 5) in vec4 aColor;
uniform vec2 uScreen;
uniform mat3 uColorMatrix;
uniform vec2 uAtlasScale;
out vec2 vUv;
out vec2 vLocal;
out vec2 vHalf;
out float vRadius;
out vec4 vColor;
void main() {
  // Text (mode 3) carries its atlas coordinates in aLocal, those of the whole square;
  // the texture holds its top rows.
  vUv = aLocal * uAtlasScale;
  // Both round shapes as one rounded rect for the shape shader: mode 2 with corners
  // of 0.4 of its short half; an ellipse (mode 1) in coordinates scaled to its short
  // half, where it is a circle, a square that is all corner. Anything else is filled.
  float m = min(aHalf.x, aHalf.y);
  if (aMode > 1.5) {
    vLocal = aLocal;
    vHalf = aHalf;
    vRadius = m * 0.4;
  } else if (aMode > 0.5) {
    vLocal = aLocal * (m / max(aHalf, vec2(0.5)));
    vHalf = vec2(m);
    vRadius = m;
  } else {
    vLocal = vec2(0.0);
    vHalf = vec2(1.0);
    vRadius = 0.0;
  }
  vColor = vec4(uColorMatrix * aColor.rgb, aColor.a);
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every fragment shader here asks for full precision. Mesa compiles mediump to
// half floats, which a CPU rasteriser has no arithmetic for: each value is
// converted to 32 bits and back around every operation, so half precision is the
// slower one there; and a distance hundreds of pixels from a shape's centre, or a
// coordinate into the glyph atlas, is only good to a sixteenth of a pixel (or half
// a texel) in 16 bits, which moved large shapes' edges.
//
// Separate programs over the same vertices, because a software rasteriser runs
// every branch of a shader: shapes (modes 1 ellipse, 2 rounded rectangle)
// never pay for the atlas lookup that text (mode 3) needs, and the shape shader
// has no branch at all (the vertex shader puts both shapes in one form).
constexpr const char* kShapeFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in float vRadius;
in vec4 vColor;
out vec4 outColor;
void main() {
  vec2 q = abs(vLocal) - vHalf + vRadius;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
  outColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
}
)";

// Flat rects, the bulk of a HUD's pixels (bars, dimming panels), get the
// cheapest shader of all.
constexpr const char* kFlatFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

constexpr const char* kTextFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.002);
  outColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
}
)";

constexpr int kFlatBatch = 0;
constexpr int kShapeBatch = 1;
constexpr int kTextBatch = 2;
// Flat and fully opaque: drawn with blending off, which spares the rasteriser
// reading back every pixel under it (the result is the same: alpha 1 blends to
// the source colour alone).
constexpr int kOpaqueBatch = 3;

uint8_t Byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

UiRenderer::~UiRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (atlas_) glDeleteTextures(1, &atlas_);
}

bool UiRenderer::Init(const std::vector<std::filesystem::path>& fontFiles, std::string* error,
                      const std::filesystem::path& glyphCache) {
  if (!flatProgram_.Build(kVertex, kFlatFragment, "UI flat shader") ||
      !shapeProgram_.Build(kVertex, kShapeFragment, "UI shape shader") ||
      !textProgram_.Build(kVertex, kTextFragment, "UI text shader")) {
    if (error) {
      *error = !flatProgram_.IsValid() ? flatProgram_.Error()
               : !shapeProgram_.IsValid() ? shapeProgram_.Error() : textProgram_.Error();
    }
    return false;
  }
  // The last programs built (the window builds the scene's first): the GLSL
  // compiler's built-in function library goes, which on Mesa is megabytes of
  // the heap for the rest of the run. A later build would only make it again.
  // Here rather than once the window has both renderers: the atlas and buffers
  // made next then reuse the freed heap (about 0.8 MB less peak).
  glReleaseShaderCompiler();
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(Vertex);
  auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, x)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, localX)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, halfX)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, mode)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, r)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Its storage comes with the first upload, as tall as the font's atlas rows.

  // Room for a busy screen's quads from the start: growing the buffer mid-game is a slow frame.
  capacity_ = kInitialVertices;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);

  std::string why;
  if (!font_.Load(fontFiles, &why)) {
    if (fontFiles.size() > 1 && font_.Load(fontFiles.front(), nullptr)) {
      engine::Log::Warning("brindle: Chinese text disabled: " + why);
    } else {
      engine::Log::Warning("brindle: text disabled: " + why);
    }
  }
  if (font_.IsLoaded()) {
    // Printable ASCII now, so a label that first shows mid-game (a panel, a new
    // number) needs no glyph rendering and no atlas upload in that frame.
    std::u32string ascii;
    for (char32_t c = U' '; c <= U'~'; ++c) ascii.push_back(c);
    // The start's glyphs (ASCII and the current language's) come from the cache
    // when it matches the fonts, and are rendered and kept there when not.
    std::u32string start = ascii + LanguageCharacters();
    std::sort(start.begin(), start.end());
    start.erase(std::unique(start.begin(), start.end()), start.end());
    if (glyphCache.empty() || !font_.LoadCache(glyphCache, start)) {
      font_.Preload(start);
      std::string cacheError;
      if (!glyphCache.empty() && !font_.SaveCache(glyphCache, start, &cacheError)) {
        engine::Log::Warning("brindle: glyph cache not written: " + cacheError);
      }
    }
    preloadedStrings_ = engine::strings::Version();
  }
  ready_ = true;
  return true;
}

std::u32string UiRenderer::LanguageCharacters() {
  std::u32string all;
  for (const auto& [key, text] : engine::strings::Table(engine::strings::Current())) all += DecodeUtf8(text);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

void UiRenderer::PreloadLanguage() {
  preloadedStrings_ = engine::strings::Version();
  if (!font_.IsLoaded()) return;
  // Every character of the current language's table, for the same reason as ASCII.
  font_.Preload(LanguageCharacters());
}

void UiRenderer::AddQuad(Vec2 centre, Vec2 half, float angle, Vec2 localMin, Vec2 localMax, Vec2 shapeHalf,
                         float mode, Vec4 color) {
  const float c = std::cos(angle), s = std::sin(angle);
  // Corners counter-clockwise from the bottom-left.
  const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  const Vec2 locals[4] = {localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = centre + Vec2(corners[i].x * c - corners[i].y * s, corners[i].x * s + corners[i].y * c);
    v[i] = {p.x, p.y, locals[i].x, locals[i].y, shapeHalf.x, shapeHalf.y, mode,
            Byte(color.x), Byte(color.y), Byte(color.z), Byte(color.w)};
  }
  vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void UiRenderer::AddRect(const engine::ui::UiDrawItem& item, std::vector<Vertex>* inside) {
  Vec2 half = 0.5f * (item.max - item.min);
  if (!(half.x > 0.0f) || !(half.y > 0.0f)) return;
  if (item.sprite == kHandSprite) {
    AddShapes(HandShapes(item));
    return;
  }
  float mode = item.sprite.empty() ? 0.0f : item.sprite == "circle" ? 1.0f : 2.0f;
  // Half a pixel of margin so the anti-aliased edge of round shapes is not cut.
  Vec2 margin = mode > 0.0f ? Vec2(1.0f) : Vec2(0.0f);
  const Vec2 centre = 0.5f * (item.min + item.max);
  const float shortSide = std::min(half.x, half.y);
  // A software rasteriser pays the shape shader's distance work for every pixel
  // it covers: a large round shape that is not turned is drawn as the band along
  // its round outline with that shader and the rest as flat quads (AddRoundShape).
  if (mode == 0.0f && item.rotationDegrees == 0.0f) {
    AddFlat(centre - half, centre + half, item.color, vertices_);
    return;
  }
  // An ellipse more than twice as long as it is wide keeps its single quad: the
  // quad's margin cuts its outline's faint fringe off at the long ends, as it always has.
  const bool stretched = mode == 1.0f && std::max(half.x, half.y) > 2.0f * shortSide;
  if (!inside || mode == 0.0f || item.rotationDegrees != 0.0f || shortSide < kBandHalfPixels || stretched) {
    AddQuad(centre, half + margin, item.rotationDegrees * engine::kDeg2Rad, -half - margin, half + margin, half,
            mode, item.color);
    return;
  }
  AddRoundShape(centre, half, mode, item.color, *inside);
}

void UiRenderer::AddRoundShape(Vec2 centre, Vec2 half, float mode, Vec4 color, std::vector<Vertex>& inside) {
  // Only the band where the outline cuts through pixels is drawn with the shape
  // shader: a ring of quads hugging the round outline and strips along the
  // straight edges, from kBand inside it (the shader gives full cover from half a
  // pixel in; the rest is a margin for the rasteriser's rounding of the flat
  // pieces' edges) to kBand outside (no cover from half a pixel out); whatever is
  // inside is flat colour and nothing is drawn outside. The pieces tile the shape, so
  // every pixel gets what the shape shader would give it.
  constexpr float kBand = 0.75f;
  const uint8_t r = Byte(color.x), g = Byte(color.y), b = Byte(color.z), a = Byte(color.w);
  auto flat = [&](Vec2 p) {
    const Vec2 at = centre + p;
    return Vertex{at.x, at.y, 0, 0, 1, 1, 0, r, g, b, a};
  };
  auto shaped = [&](Vec2 p) {
    const Vec2 at = centre + p;
    return Vertex{at.x, at.y, p.x, p.y, half.x, half.y, mode, r, g, b, a};
  };
  auto shapedQuad = [&](Vec2 lo, Vec2 hi) {
    const Vertex v[4] = {shaped(lo), shaped({hi.x, lo.y}), shaped(hi), shaped({lo.x, hi.y})};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  };
  // The outline's round parts, each a quarter circle about `c` of radius `radius`
  // (scaled by `k` per axis for an ellipse), from angle 0 (`from`) to 90 degrees
  // (`to`), in the quadrant of signs `sign`: a flat fan from `c` and the band
  // around it. (Only shapes at least kBandHalfPixels on their short half come here,
  // so every corner is 40 px or more, large enough for its flat inside to pay.)
  // `from` and `to` are given exactly, so that the pieces beside them meet them
  // at the same coordinates.
  auto quarter = [&](Vec2 c, float radius, Vec2 k, Vec2 sign, Vec2 from, Vec2 to) {
    // Segments so that the band's polygon stays within about a pixel of the circle.
    const int n = std::clamp(static_cast<int>(std::ceil(engine::kPi * std::sqrt((radius + kBand) / 32.0f))), 1, 8);
    const float step = 0.5f * engine::kPi / static_cast<float>(n);
    // Inner points on the circle kBand in (the flat fan inside them lies within
    // it); outer ones on the polygon whose sides stay kBand outside the outline.
    const float in = radius - kBand, out = (radius + kBand) / std::cos(0.5f * step);
    Vec2 prevIn = from, prevOut = c + sign * k * Vec2(out, 0.0f);
    for (int i = 1; i <= n; ++i) {
      const float t = step * static_cast<float>(i);
      const Vec2 dir = i == n ? Vec2(0.0f, 1.0f) : Vec2(std::cos(t), std::sin(t));
      const Vec2 nextIn = i == n ? to : c + sign * k * (in * dir);
      const Vec2 nextOut = c + sign * k * (out * dir);
      const Vertex f[3] = {flat(c), flat(prevIn), flat(nextIn)};
      inside.insert(inside.end(), f, f + 3);
      const Vertex v[4] = {shaped(prevIn), shaped(prevOut), shaped(nextOut), shaped(nextIn)};
      vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
      prevIn = nextIn;
      prevOut = nextOut;
    }
  };
  auto fill = [&](Vec2 lo, Vec2 hi) { AddFlat(centre + lo, centre + hi, color, inside); };
  const Vec2 e = half - Vec2(kBand), o = half + Vec2(kBand);  // just inside and outside the outline's partial pixels
  if (mode == 2.0f) {
    // Rounded rectangle, corner radius as the shader draws it: a cross of flat
    // quads reaching kBand in from the straight edges, the edges' strips, and a
    // quarter circle in each corner.
    const float radius = std::min(half.x, half.y) * 0.4f;
    const Vec2 c = half - Vec2(radius);
    fill(Vec2(-c.x, -e.y), Vec2(c.x, e.y));
    fill(Vec2(-e.x, -c.y), Vec2(-c.x, c.y));
    fill(Vec2(c.x, -c.y), Vec2(e.x, c.y));
    shapedQuad({-c.x, e.y}, {c.x, o.y});
    shapedQuad({-c.x, -o.y}, {c.x, -e.y});
    shapedQuad({e.x, -c.y}, {o.x, c.y});
    shapedQuad({-o.x, -c.y}, {-e.x, c.y});
    for (const Vec2 sign : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
      const Vec2 corner = sign * c;
      quarter(corner, radius, Vec2(1.0f), sign, sign * Vec2(e.x, c.y), sign * Vec2(c.x, e.y));
    }
  } else {
    // Ellipse: the shader sees it as a circle of the short half's radius in
    // coordinates scaled to it; the band is made there and scaled back.
    const float m = std::min(half.x, half.y);
    const Vec2 k = half / m;
    const float in = m - kBand;
    for (const Vec2 sign : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
      quarter(Vec2(0.0f), m, k, sign, sign * k * Vec2(in, 0.0f), sign * k * Vec2(0.0f, in));
    }
  }
}

std::vector<CoverRect> UiRenderer::OpaqueAreas(const engine::ui::UiDrawList& list) {
  std::vector<CoverRect> out;
  for (const Cover& c : FindCovers(list, kCoverHalfPixels)) out.push_back(c.rect);
  return out;
}

void UiRenderer::AddFlat(Vec2 min, Vec2 max, Vec4 color, std::vector<Vertex>& out) {
  // Only what no later opaque item paints over; each piece a quad with these exact corners.
  pieces_.clear();
  UncoveredPieces(covers_, item_, {min, max}, pieces_);
  const uint8_t r = Byte(color.x), g = Byte(color.y), b = Byte(color.z), a = Byte(color.w);
  for (const CoverRect& p : pieces_) {
    const Vec2 corners[4] = {p.min, {p.max.x, p.min.y}, p.max, {p.min.x, p.max.y}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, 0, 0, 1, 1, 0, r, g, b, a};
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  }
}

template <size_t N>
void UiRenderer::AddShapes(const std::array<SpriteShape, N>& shapes) {
  for (const SpriteShape& shape : shapes) {
    if (!(shape.half.x > 0.0f) || !(shape.half.y > 0.0f)) continue;
    const Vec2 margin(1.0f);
    AddQuad(shape.centre, shape.half + margin, shape.degrees * engine::kDeg2Rad, -shape.half - margin,
            shape.half + margin, shape.half, shape.ellipse ? 1.0f : 2.0f, shape.color);
  }
}

void UiRenderer::AddText(const engine::ui::UiDrawItem& item) {
  if (!font_.IsLoaded() || item.text.empty() || !(item.fontSize > 0.0f) || item.fontSize > 4096.0f) return;
  std::u32string text = DecodeUtf8(item.text);
  std::vector<std::u32string_view> lines;
  std::u32string_view all(text);
  for (size_t start = 0;;) {
    size_t end = all.find(U'\n', start);
    lines.push_back(all.substr(start, end == std::u32string_view::npos ? end : end - start));
    if (end == std::u32string_view::npos) break;
    start = end + 1;
  }
  // A line wider than its rect is drawn smaller, so a label never spills out of its button.
  float pixels = item.fontSize;
  const float room = item.max.x - item.min.x;
  float widest = 0.0f;
  for (std::u32string_view line : lines) widest = std::max(widest, font_.MeasureLine(line, pixels));
  if (room > 0.0f && widest > room) pixels *= room / widest;
  const float scale = pixels / Font::kBakePixels;
  const float lineHeight = font_.LineHeight() * scale;
  const Vec2 centre = 0.5f * (item.min + item.max);
  const float angle = item.rotationDegrees * engine::kDeg2Rad;
  const float c = std::cos(angle), s = std::sin(angle);
  // Block centred vertically on the rect: the first baseline sits one ascent below its top.
  // A glyph's quad holds its padding of distance field, which the text shader
  // draws with alpha 0 where the field lies at or below 0.5 - w, w being 0.75 of
  // the field's change to the next pixel (fwidth), at most the bound here: the
  // quad is cut down to the texels above the highest level that is still below
  // that, and half a texel round them (what bilinear filtering reads from them),
  // so that every pixel left out is one that was drawn with alpha 0.
  const float wMost =
      std::max(0.75f * 2.0f * Font::kFieldStep * (std::abs(c) + std::abs(s)) / std::max(scale, 1e-6f), 0.002f);
  int inkLevel = -1;
  for (int k = 0; k < Font::kInkLevels; ++k) {
    if (trimGlyphs_ && Font::kInkLevel[k] / 255.0f <= 0.5f - wMost) inkLevel = k;
  }
  const float glyphHeight = (font_.Ascent() - font_.Descent()) * scale;
  float blockTop = centre.y + 0.5f * (lineHeight * static_cast<float>(lines.size() - 1) + glyphHeight);
  for (size_t li = 0; li < lines.size(); ++li) {
    std::u32string_view line = lines[li];
    float width = font_.MeasureLine(line, pixels);
    float x = item.align == engine::ui::TextAlign::Left    ? item.min.x
              : item.align == engine::ui::TextAlign::Right ? item.max.x - width
                                                           : centre.x - 0.5f * width;
    float baseline = blockTop - font_.Ascent() * scale - lineHeight * static_cast<float>(li);
    for (size_t i = 0; i < line.size(); ++i) {
      const Font::Glyph& g = font_.GetGlyph(line[i]);
      // The part of the glyph's texels drawn: [left, right) columns, [top, bottom) rows from its top-left.
      float left = 0.0f, right = g.x1 - g.x0, top = 0.0f, bottom = g.y1 - g.y0;
      bool drawn = g.ink;
      if (drawn && inkLevel >= 0) {
        const Font::InkBox& box = font_.Ink(line[i])[static_cast<size_t>(inkLevel)];
        drawn = !box.empty;
        left = std::max(left, static_cast<float>(box.x0) - 0.5f);
        right = std::min(right, static_cast<float>(box.x1) + 1.5f);
        top = std::max(top, static_cast<float>(box.y0) - 0.5f);
        bottom = std::min(bottom, static_cast<float>(box.y1) + 1.5f);
      }
      if (drawn) {
        Vec2 gmin(x + (g.x0 + left) * scale, baseline + (g.y1 - bottom) * scale);
        Vec2 gmax(x + (g.x0 + right) * scale, baseline + (g.y1 - top) * scale);
        // Rotate the glyph's centre about the rect's centre; the glyph turns with it.
        Vec2 rel = 0.5f * (gmin + gmax) - centre;
        Vec2 at = centre + Vec2(rel.x * c - rel.y * s, rel.x * s + rel.y * c);
        // Atlas rows run downward: the glyph's bottom-left corner is at (u0, v1).
        constexpr float kTexel = 1.0f / Font::kAtlasSize;
        AddQuad(at, 0.5f * (gmax - gmin), angle, Vec2(g.u0 + left * kTexel, g.v0 + bottom * kTexel),
                Vec2(g.u0 + right * kTexel, g.v0 + top * kTexel), Vec2(1.0f), 3.0f, item.color);
      }
      x += g.advance * scale;
      if (i + 1 < line.size()) x += font_.Kerning(line[i], line[i + 1]) * scale;
    }
  }
}

void UiRenderer::UploadAtlas() {
  if (!font_.IsLoaded() || (!font_.IsDirty() && uploadedGeneration_ == font_.Generation())) return;
  // Only the rows that changed (all of them after the atlas was refilled): a
  // new glyph then costs a few KB of upload, not the whole megabyte.
  int top = font_.DirtyTop(), bottom = font_.DirtyBottom();
  if (uploadedGeneration_ != font_.Generation()) {
    top = 0;
    bottom = font_.AtlasRows();
  }
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (uploadedRows_ != font_.AtlasRows()) {
    // The atlas grew (or is new): a texture of its new height, all rows.
    uploadedRows_ = font_.AtlasRows();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, uploadedRows_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.Atlas().data());
  } else if (top < bottom) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, Font::kAtlasSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                    font_.Atlas().data() + static_cast<size_t>(top) * Font::kAtlasSize);
  }
  font_.ClearDirty();
  uploadedGeneration_ = font_.Generation();
}

int UiRenderer::ScreenDimItem(const engine::ui::UiDrawList& list, int width, int height) {
  for (size_t i = list.size(); i-- > 0;) {
    const engine::ui::UiDrawItem& item = list[i];
    if (item.kind == engine::ui::UiDrawKind::Rect && item.sprite.empty() && item.rotationDegrees == 0.0f &&
        item.color.w > 0.0f && item.color.w < 1.0f && item.min.x <= 0.0f && item.min.y <= 0.0f &&
        item.max.x >= static_cast<float>(width) && item.max.y >= static_cast<float>(height) &&
        std::isfinite(item.max.x) && std::isfinite(item.max.y) && std::isfinite(item.min.x) &&
        std::isfinite(item.min.y)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

engine::Vec4 UiRenderer::DimColour(const engine::ui::UiDrawItem& dim) const {
  const glm::mat3 colorMatrix = colourBlind_ ? ColourBlindMatrix() : glm::mat3(1.0f);
  // The rect's colour as its vertex carries it, in bytes.
  const engine::Vec3 rgb(Byte(dim.color.x) / 255.0f, Byte(dim.color.y) / 255.0f, Byte(dim.color.z) / 255.0f);
  const float a = Byte(dim.color.w) / 255.0f;
  return engine::Vec4(colorMatrix * rgb * a, 1.0f - a);
}

void UiRenderer::Render(const engine::ui::UiDrawList& list, int width, int height, int foldedDim) {
  drawCalls_ = 0;
  triangles_ = 0;
  if (!ready_ || width <= 0 || height <= 0 || list.empty()) return;
  // A language switch (the settings panel, F1): its characters all at once, before they show.
  if (preloadedStrings_ != engine::strings::Version()) PreloadLanguage();
  vertices_.clear();
  // Each item's quads, their kind and screen bounds, for the batcher.
  std::vector<BatchItem>& items = batchItems_;
  std::vector<std::pair<size_t, size_t>>& ranges = batchRanges_;
  items.clear();
  ranges.clear();
  covers_ = FindCovers(list, kCoverHalfPixels);
  for (item_ = 0; item_ < list.size(); ++item_) {
    const engine::ui::UiDrawItem& item = list[item_];
    // Nothing whose alpha rounds to 0 in its vertices (a fade's last frames): it would change no pixel.
    if (!Finite(item.min) || !Finite(item.max) || !std::isfinite(item.rotationDegrees) || !(item.color.w * 255.0f >= 0.5f)) {
      continue;
    }
    size_t first = vertices_.size();
    inside_.clear();
    if (static_cast<int>(item_) == foldedDim) continue;
    if (item.kind == engine::ui::UiDrawKind::Rect) AddRect(item, &inside_);
    else AddText(item);
    if (static_cast<int>(item_) < foldedDim) {
      // Under the folded dimmer: each colour as the dimmer would leave it (the
      // colour matrix is linear, so it may come after).
      const engine::ui::UiDrawItem& dim = list[static_cast<size_t>(foldedDim)];
      const float a = Byte(dim.color.w) / 255.0f;
      const float dr = Byte(dim.color.x) * a, dg = Byte(dim.color.y) * a, db = Byte(dim.color.z) * a;
      auto fold = [a](uint8_t c, float add) {
        return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(c) * (1.0f - a) + add), 0L, 255L));
      };
      for (std::vector<Vertex>* part : {&vertices_, &inside_}) {
        for (size_t v = part == &vertices_ ? first : 0; v < part->size(); ++v) {
          Vertex& x = (*part)[v];
          x.r = fold(x.r, dr);
          x.g = fold(x.g, dg);
          x.b = fold(x.b, db);
        }
      }
    }
    auto makeItem = [&](size_t from, size_t to, int kind) {
      BatchItem b;
      b.kind = kind;
      b.min = engine::Vec2(1e30f);
      b.max = engine::Vec2(-1e30f);
      bool opaque = kind == kFlatBatch;
      for (size_t v = from; v < to; ++v) opaque = opaque && vertices_[v].a == 255;
      if (opaque) b.kind = kOpaqueBatch;
      for (size_t v = from; v < to; ++v) {
        b.min = glm::min(b.min, engine::Vec2(vertices_[v].x, vertices_[v].y));
        b.max = glm::max(b.max, engine::Vec2(vertices_[v].x, vertices_[v].y));
      }
      return b;
    };
    // An item wholly under a later opaque one is not drawn at all.
    if (vertices_.size() > first || !inside_.empty()) {
      Vec2 lo(1e30f), hi(-1e30f);
      for (const std::vector<Vertex>* part : {&vertices_, &inside_}) {
        for (size_t v = part == &vertices_ ? first : 0; v < part->size(); ++v) {
          lo = glm::min(lo, Vec2((*part)[v].x, (*part)[v].y));
          hi = glm::max(hi, Vec2((*part)[v].x, (*part)[v].y));
        }
      }
      if (HiddenLater(covers_, item_, lo, hi)) {
        vertices_.resize(first);
        continue;
      }
    }
    const size_t rimEnd = vertices_.size();
    vertices_.insert(vertices_.end(), inside_.begin(), inside_.end());
    // A round shape's flat inside goes first: it shares no pixel with its rim, and so
    // it can join the flat quads before it instead of opening a draw of its own.
    if (vertices_.size() > rimEnd) {
      items.push_back(makeItem(rimEnd, vertices_.size(), kFlatBatch));
      ranges.emplace_back(rimEnd, vertices_.size());
    }
    if (rimEnd > first) {
      items.push_back(makeItem(first, rimEnd,
                               item.kind == engine::ui::UiDrawKind::Text ? kTextBatch
                               : item.sprite.empty()                     ? kFlatBatch
                                                                         : kShapeBatch));
      ranges.emplace_back(first, rimEnd);
    }
  }
  if (items.empty()) return;
  UploadAtlas();

  const BatchPlan plan = AssignBatches(items);
  ordered_.clear();
  std::vector<std::pair<size_t, size_t>>& draws = batchDraws_;
  draws.clear();
  for (size_t batch = 0; batch < plan.kindOfBatch.size(); ++batch) {
    size_t first = ordered_.size();
    for (size_t i = 0; i < items.size(); ++i) {
      if (plan.batchOfItem[i] != static_cast<int>(batch)) continue;
      ordered_.insert(ordered_.end(), vertices_.begin() + static_cast<long>(ranges[i].first),
                      vertices_.begin() + static_cast<long>(ranges[i].second));
    }
    draws.emplace_back(first, ordered_.size() - first);
  }

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  for (GlProgram* p : {&flatProgram_, &shapeProgram_, &textProgram_}) {
    p->Use();
    glUniform2f(p->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    const glm::mat3 colorMatrix = colourBlind_ ? ColourBlindMatrix() : glm::mat3(1.0f);
    glUniformMatrix3fv(p->Uniform("uColorMatrix"), 1, GL_FALSE, glm::value_ptr(colorMatrix));
  }
  glUniform1i(textProgram_.Uniform("uAtlas"), 0);
  // Exact: the ratio is a power of two.
  glUniform2f(textProgram_.Uniform("uAtlasScale"), 1.0f,
              uploadedRows_ > 0 ? static_cast<float>(Font::kAtlasSize) / static_cast<float>(uploadedRows_) : 1.0f);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (ordered_.size() > capacity_) {
    capacity_ = std::max(ordered_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex)), ordered_.data());
  bool blending = true;
  for (size_t batch = 0; batch < draws.size(); ++batch) {
    const int kind = plan.kindOfBatch[batch];
    if ((kind != kOpaqueBatch) != blending) {
      blending = !blending;
      if (blending) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
    }
    (kind == kTextBatch ? textProgram_ : kind == kShapeBatch ? shapeProgram_ : flatProgram_).Use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draws[batch].first), static_cast<GLsizei>(draws[batch].second));
    ++drawCalls_;
    triangles_ += static_cast<long long>(draws[batch].second / 3);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace brindle::render

#pragma once
// UiRenderer: draws an engine::ui::UiDrawList over the 3D picture, back to
// front as listed. Flat rects, shaped rects and text have a shader each; items are grouped so
// that a HUD takes a handful of draw calls (see UiBatcher), with the same
// picture as drawing them one by one.
//
// Rect sprites: "" flat colour, "circle" an ellipse filling the rect,
// "rounded" a rounded rectangle, "hand" a pointing hand (HandSprite); any other name draws as a rounded rect, so
// content can name sprites before they exist. Text is laid out inside the
// rect: lines split at '\n', aligned left/centre/right and centred vertically;
// text wider than its rect is drawn smaller to fit its width.
// Init needs a current GL context; without a font, text is skipped (one
// warning in the log) and rects still draw.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "app/render/Font.h"
#include "app/render/HandSprite.h"
#include "app/render/GlProgram.h"
#include "app/render/UiBatcher.h"
#include "app/render/UiCover.h"
#include "engine/ui/UiDraw.h"

namespace brindle::render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the shader; loads the font chain `fontFiles` (see Font::Load): a
  /// missing fallback font only costs its glyphs, a missing main font disables text.
  /// With `glyphCache`, the start's glyphs (ASCII and the current language's)
  /// come from that file when it matches the fonts (see Font::LoadCache) and
  /// are written there when not.
  bool Init(const std::vector<std::filesystem::path>& fontFiles, std::string* error,
            const std::filesystem::path& glyphCache = {});
  /// Renders the glyphs of the current language's texts now (start-up; Render
  /// calls it by itself after a language switch).
  void PreloadLanguage();
  bool HasFont() const { return font_.IsLoaded(); }
  Font& GetFont() { return font_; }

  /// Draws `list` over a `width` × `height` pixel framebuffer. `foldedDim`: the
  /// index of a ScreenDimItem the scene has already folded in (SceneRenderer::
  /// SetScreenDim with DimColour): it is not drawn, and the items before it
  /// are drawn as it would have left them; -1: none.
  void Render(const engine::ui::UiDrawList& list, int width, int height, int foldedDim = -1);
  /// The last flat, unturned, translucent rect that covers the whole screen (a
  /// dimmer behind a dialog), or -1. Blending is linear, so rather than a pass
  /// over every pixel it can be folded into the colours drawn under it.
  static int ScreenDimItem(const engine::ui::UiDrawList& list, int width, int height);
  /// What `dim` does to a colour drawn under it, after the colour matrix:
  /// rgb * w + rgb of the result (SceneRenderer::SetScreenDim).
  engine::Vec4 DimColour(const engine::ui::UiDrawItem& dim) const;
  int DrawCalls() const { return drawCalls_; }
  /// The screen areas that drawing `list` paints fully opaque, each a pixel in
  /// from its edges (UiCover): nothing drawn before the list shows there.
  static std::vector<CoverRect> OpaqueAreas(const engine::ui::UiDrawList& list);
  /// Draws with the colour-blind-safe colour matrix (ColourBlindMatrix) or without.
  void SetColourBlind(bool on) { colourBlind_ = on; }
  /// Draws each glyph's whole quad (false) or only the part that can show (true,
  /// the default; the picture is the same).
  void SetTrimGlyphs(bool on) { trimGlyphs_ = on; }
  /// Triangles drawn by the last Render.
  long long Triangles() const { return triangles_; }

 private:
  struct Vertex {
    float x, y;
    float localX, localY;  // in the shape's own pixels about its centre; text: its atlas coordinates
    float halfX, halfY, mode;
    uint8_t r, g, b, a;
  };
  void AddQuad(engine::Vec2 centre, engine::Vec2 half, float angle, engine::Vec2 localMin, engine::Vec2 localMax,
               engine::Vec2 shapeHalf, float mode, engine::Vec4 color);
  /// The rect's quads; for a large unturned round shape (AddRoundShape) only the
  /// band along its outline, with its flat pieces appended to `inside`.
  void AddRect(const engine::ui::UiDrawItem& item, std::vector<Vertex>* inside = nullptr);
  /// An unturned round shape (mode 1 ellipse, 2 rounded rect) about `centre`: the
  /// band along its round outline onto the vertices (shape shader), the rest onto
  /// `inside` (flat shader), with the picture of the whole shape drawn by the shape shader.
  void AddRoundShape(engine::Vec2 centre, engine::Vec2 half, float mode, engine::Vec4 color,
                     std::vector<Vertex>& inside);
  /// A flat rect with these corners, less what later opaque items cover, onto `out`.
  void AddFlat(engine::Vec2 min, engine::Vec2 max, engine::Vec4 color, std::vector<Vertex>& out);
  template <size_t N>
  void AddShapes(const std::array<SpriteShape, N>& shapes);
  void AddText(const engine::ui::UiDrawItem& item);
  /// Every character of the current language's string table, sorted, once each.
  static std::u32string LanguageCharacters();
  void UploadAtlas();

  GlProgram flatProgram_, shapeProgram_, textProgram_;
  GLuint vao_ = 0, buffer_ = 0, atlas_ = 0;
  static constexpr size_t kInitialVertices = 4096;  // a busy screen's quads, six vertices each
  // Unturned opaque round shapes at least this many pixels across on their short half
  // cover what lies under their inside (FindCovers).
  static constexpr float kCoverHalfPixels = 6.0f;
  // Round shapes at least this many pixels across on their short half are drawn as band
  // and flat pieces; smaller ones as one shape-shaded quad. Each triangle costs the
  // drawing thread its setup, while the shape shader's extra pixels are shared among
  // the rasteriser threads, so only a panel's flat inside is worth its twenty-odd
  // triangles (measured at 720 x 1280, the bot playing: 1075 interface triangles a
  // frame became 396 and the frame 5-9 % shorter; the picture is the same within a
  // level on a few dozen pixels).
  static constexpr float kBandHalfPixels = 100.0f;
  size_t capacity_ = 0;
  int uploadedGeneration_ = -1;
  int uploadedRows_ = 0;  // the atlas texture's height
  uint32_t preloadedStrings_ = 0;  // the string tables' version PreloadLanguage last saw
  Font font_;
  std::vector<Vertex> vertices_, ordered_;
  std::vector<Vertex> inside_;  // the current item's flat inside, if it has one
  std::vector<Cover> covers_;   // this list's opaque areas (UiCover)
  // Each drawn item's batch kind and bounds, and its range in vertices_: kept between
  // frames so a warm frame reuses their storage.
  std::vector<BatchItem> batchItems_;
  std::vector<std::pair<size_t, size_t>> batchRanges_;
  std::vector<std::pair<size_t, size_t>> batchDraws_;  // first vertex and count per batch
  size_t item_ = 0;             // the item being laid out
  std::vector<CoverRect> pieces_;
  int drawCalls_ = 0;
  long long triangles_ = 0;
  bool ready_ = false;
  bool colourBlind_ = false;
  bool trimGlyphs_ = true;
};

}  // namespace brindle::render

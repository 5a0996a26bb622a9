#pragma once
// UiCover: what of a back-to-front UI list is hidden under a later item that
// paints fully opaque, so it need not be drawn. A software rasteriser pays for
// every pixel of every layer: a full-screen dimmer under a large panel fills
// the panel's pixels only for the panel to paint over them.
//
// A cover is kept one pixel in from the opaque part it stands for, so whatever
// is left out lies well inside pixels that the covering item paints itself:
// the picture stays the same to the bit. Pure, so it is tested without GL.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiDraw.h"

namespace brindle::render {

struct CoverRect {
  engine::Vec2 min{0.0f};
  engine::Vec2 max{0.0f};
};

struct Cover {
  size_t item = 0;  // index in the draw list of the item that paints it
  CoverRect rect;
};

/// Covers of every item that paints an unturned, fully opaque area (a flat rect,
/// or the inside of a round shape at least `coverHalfPixels` across on its
/// short half), in list order; small ones (under `minArea` square pixels) are left out.
std::vector<Cover> FindCovers(const engine::ui::UiDrawList& list, float coverHalfPixels, float minArea = 256.0f);

/// True when the box [min, max] lies inside a cover painted after item `item`.
bool HiddenLater(const std::vector<Cover>& covers, size_t item, engine::Vec2 min, engine::Vec2 max);

/// `rect` without the parts under covers painted after item `item`, as at most
/// `maxPieces` rects that together hold every pixel of `rect` outside those covers
/// (they may reach into a cover, never leave a gap). When more pieces would be
/// needed, `rect` is given whole.
void UncoveredPieces(const std::vector<Cover>& covers, size_t item, const CoverRect& rect,
                     std::vector<CoverRect>& out, size_t maxPieces = 16);

}  // namespace brindle::render

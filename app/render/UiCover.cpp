#include "app/render/UiCover.h"

#include <algorithm>

namespace brindle::render {
namespace {

using engine::Vec2;

constexpr float kInset = 1.0f;  // a cover stops this many pixels in from what it stands for

bool Opaque(const engine::ui::UiDrawItem& item) {
  // The renderer rounds alpha to a byte: 255 blends to the source colour alone.
  return item.color.w * 255.0f >= 254.5f;
}

void Keep(std::vector<Cover>& out, size_t item, Vec2 min, Vec2 max, float minArea) {
  min += Vec2(kInset);
  max -= Vec2(kInset);
  if (!(max.x > min.x) || !(max.y > min.y)) return;
  if ((max.x - min.x) * (max.y - min.y) < minArea) return;
  out.push_back({item, {min, max}});
}

bool Overlaps(const CoverRect& a, const CoverRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

std::vector<Cover> FindCovers(const engine::ui::UiDrawList& list, float coverHalfPixels, float minArea) {
  std::vector<Cover> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::ui::UiDrawItem& item = list[i];
    if (item.kind != engine::ui::UiDrawKind::Rect || item.rotationDegrees != 0.0f || !Opaque(item)) continue;
    if (!std::isfinite(item.min.x) || !std::isfinite(item.min.y) || !std::isfinite(item.max.x) ||
        !std::isfinite(item.max.y)) {
      continue;
    }
    const Vec2 half = 0.5f * (item.max - item.min);
    if (!(half.x > 0.0f) || !(half.y > 0.0f)) continue;
    if (item.sprite.empty()) {
      Keep(out, i, item.min, item.max, minArea);
      continue;
    }
    // The hand is made of turned shapes; small round shapes have no flat inside.
    const float shortSide = std::min(half.x, half.y);
    if (item.sprite == "hand" || shortSide < coverHalfPixels) continue;
    const Vec2 centre = 0.5f * (item.min + item.max);
    if (item.sprite == "circle") {
      // The rect inscribed a pixel in from the outline, as the renderer fills it.
      const Vec2 in = half * ((1.0f - 1.0f / shortSide) * 0.70710678f);
      Keep(out, i, centre - in, centre + in, minArea);
    } else {
      // A rounded rect (any other sprite draws as one): its inside cross, clear of the corners.
      const float r = shortSide * 0.4f;
      const Vec2 a = half - Vec2(r), e = half - Vec2(1.0f);
      Keep(out, i, centre + Vec2(-a.x, -e.y), centre + Vec2(a.x, e.y), minArea);
      Keep(out, i, centre + Vec2(-e.x, -a.y), centre + Vec2(e.x, a.y), minArea);
    }
  }
  return out;
}

bool HiddenLater(const std::vector<Cover>& covers, size_t item, Vec2 min, Vec2 max) {
  for (const Cover& c : covers) {
    if (c.item <= item) continue;
    if (min.x >= c.rect.min.x && min.y >= c.rect.min.y && max.x <= c.rect.max.x && max.y <= c.rect.max.y) return true;
  }
  return false;
}

void UncoveredPieces(const std::vector<Cover>& covers, size_t item, const CoverRect& rect, std::vector<CoverRect>& out,
                     size_t maxPieces) {
  const size_t start = out.size();
  out.push_back(rect);
  std::vector<CoverRect> next;
  for (const Cover& c : covers) {
    if (c.item <= item || !Overlaps(c.rect, rect)) continue;
    next.clear();
    for (size_t i = start; i < out.size(); ++i) {
      const CoverRect p = out[i];
      if (!Overlaps(p, c.rect)) {
        next.push_back(p);
        continue;
      }
      // What is left of p around the cover: a band below and above it, the sides between.
      const float y0 = std::max(p.min.y, c.rect.min.y), y1 = std::min(p.max.y, c.rect.max.y);
      if (p.min.y < y0) next.push_back({p.min, {p.max.x, y0}});
      if (y1 < p.max.y) next.push_back({{p.min.x, y1}, p.max});
      if (p.min.x < c.rect.min.x) next.push_back({{p.min.x, y0}, {c.rect.min.x, y1}});
      if (c.rect.max.x < p.max.x) next.push_back({{c.rect.max.x, y0}, {p.max.x, y1}});
    }
    if (next.size() > maxPieces) {
      out.resize(start);
      out.push_back(rect);
      return;
    }
    out.resize(start);
    out.insert(out.end(), next.begin(), next.end());
  }
}

}  // namespace brindle::render

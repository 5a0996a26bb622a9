#pragma once
// physics::RayGrid: the broad phase of the ray casts. World-space cubes of one
// size, each listing the ids (collider indices) whose bounds reach into it; a
// ray walks the cubes it passes through in order from its origin and offers
// each id once to the caller, which says how far the nearest hit so far is,
// so the walk stops one cube past it. Ids whose bounds span too many cubes
// (a floor) or are not finite sit on one list that every ray is offered first.
//
// Bounds are widened by a small margin before they are cut into cubes, so a
// ray grazing an edge or corner is never walked past a shape it may touch: the
// exact test the caller does decides, the grid only leaves out what surely
// misses. Place is cheap when the bounds stay in the same cubes. Nothing here
// knows colliders; the World keeps the ids in step with its own lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Geometry.h"

namespace engine::physics {

class RayGrid {
 public:
  /// `cellSize` is the edge of one cube (non-positive or non-finite reads as 2).
  explicit RayGrid(float cellSize = 2.0f);

  /// Puts `id` where `bounds` are, or moves it there.
  void Place(uint32_t id, const Aabb& bounds);
  /// Takes `id` out.
  void Remove(uint32_t id);
  /// Id `from` is called `to` from now on (`to` is not in the grid).
  void Rename(uint32_t from, uint32_t to);

  /// Offers every id whose cubes the ray (unit `dir`, from `origin`) meets up
  /// to `limit` to `visit(id)`, each once, nearest cubes first; `visit`
  /// returns the distance of the nearest hit so far (or the limit). The ray
  /// must be finite.
  template <class Visit>
  void Walk(Vec3 origin, Vec3 dir, float limit, Visit&& visit);

  size_t CellCount() const { return cells_.size(); }

 private:
  struct Entry {
    int32_t lo[3] = {0, 0, 0};
    int32_t hi[3] = {-1, -1, -1};
    bool placed = false;
    bool everywhere = false;  // on the list every ray is offered
  };
  static uint64_t Key(int32_t x, int32_t y, int32_t z);
  void Unlink(uint32_t id, const Entry& e);
  void Link(uint32_t id, const Entry& e);
  bool Fresh(uint32_t id);
  /// The ray's entry and exit distances of the grid's occupied block; false when it misses.
  bool Clip(Vec3 origin, Vec3 dir, float limit, float& t0, float& t1) const;

  float cell_;
  float inverseCell_;
  std::vector<Entry> entries_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
  std::vector<uint32_t> everywhere_;
  // The block of cubes anything was ever placed in (it only grows).
  int32_t blockLo_[3] = {0, 0, 0};
  int32_t blockHi_[3] = {-1, -1, -1};
  // Per-walk marks, so an id spanning several cubes is offered once.
  std::vector<uint32_t> marks_;
  uint32_t walk_ = 0;
};

template <class Visit>
void RayGrid::Walk(Vec3 origin, Vec3 dir, float limit, Visit&& visit) {
  if (++walk_ == 0) {
    std::fill(marks_.begin(), marks_.end(), 0u);
    walk_ = 1;
  }
  float best = limit;
  for (uint32_t id : everywhere_) {
    if (Fresh(id)) best = visit(id);
  }
  float t0 = 0.0f, t1 = 0.0f;
  if (!Clip(origin, dir, best, t0, t1)) return;
  // The cube holding the entry point, and for each axis the distance to the next boundary.
  const Vec3 start = origin + dir * t0;
  int32_t c[3];
  int32_t step[3];
  float next[3];
  float delta[3];
  for (int a = 0; a < 3; ++a) {
    const float f = std::floor(start[a] * inverseCell_);
    c[a] = static_cast<int32_t>(std::clamp(f, static_cast<float>(blockLo_[a]), static_cast<float>(blockHi_[a])));
    if (dir[a] > 0.0f) {
      step[a] = 1;
      next[a] = (static_cast<float>(c[a] + 1) * cell_ - origin[a]) / dir[a];
      delta[a] = cell_ / dir[a];
    } else if (dir[a] < 0.0f) {
      step[a] = -1;
      next[a] = (static_cast<float>(c[a]) * cell_ - origin[a]) / dir[a];
      delta[a] = -cell_ / dir[a];
    } else {
      step[a] = 0;
      next[a] = std::numeric_limits<float>::infinity();
      delta[a] = std::numeric_limits<float>::infinity();
    }
  }
  // Rounding in the boundary distances is far below this, so no cube a hit may lie in is skipped.
  const float slack = 0.01f * cell_;
  for (;;) {
    auto it = cells_.find(Key(c[0], c[1], c[2]));
    if (it != cells_.end()) {
      for (uint32_t id : it->second) {
        if (Fresh(id)) best = visit(id);
      }
    }
    const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    const float enter = next[a];
    if (enter > t1 + slack || enter > best + slack) return;
    c[a] += step[a];
    if (c[a] < blockLo_[a] || c[a] > blockHi_[a]) return;
    next[a] += delta[a];
  }
}

}  // namespace engine::physics

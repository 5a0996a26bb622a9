/*
 * Turns bounds into a range of cube coordinates per id and keeps the cube lists in step with those
 * ranges. Place works out a new range and, when it differs from the stored one, has Unlink walk
 * the old range and Link the new; Remove and Rename walk the stored range too. The stored entry is
 * how an id's lists are found again, so entry and lists must change together. Clip and Fresh serve
 * the ray walk, within the block of cubes that Link widens.
 */
#include "engine/physics/RayGrid.h"

namespace engine::physics {
namespace {

// Bounds spanning more cubes than this go on the list every ray is offered.
constexpr int64_t kMaxCubes = 64;
// Cube coordinates stay within 21 bits each, so a key packs all three.
constexpr int32_t kCoordLimit = (1 << 20) - 1;

}  // namespace

// inverseCell_ is computed from cell_, so cell_ must stay declared first in the class.
RayGrid::RayGrid(float cellSize)
    : cell_(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 2.0f), inverseCell_(1.0f / cell_) {}

uint64_t RayGrid::Key(int32_t x, int32_t y, int32_t z) {
  // The offset makes coordinates positive before packing: -1048575 becomes 1, 0 becomes 1048576
  // and 1048575 becomes 2097151, the largest 21-bit value.
  auto part = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + kCoordLimit + 1)) & 0x1FFFFFu; };
  return (part(x) << 42) | (part(y) << 21) | part(z);
}

// New marks are 0 and a walk's number is not, so an id placed since the last walk counts as fresh.
bool RayGrid::Fresh(uint32_t id) {
  if (marks_[id] == walk_) return false;
  marks_[id] = walk_;
  return true;
}

void RayGrid::Unlink(uint32_t id, const Entry& e) {
  auto drop = [id](std::vector<uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) {
      *it = list.back();
      // Filling the gap with the last id saves shifting the rest, but list order is not kept.
      list.pop_back();
    }
  };
  if (e.everywhere) {
    drop(everywhere_);
    return;
  }
  for (int32_t x = e.lo[0]; x <= e.hi[0]; ++x) {
    for (int32_t y = e.lo[1]; y <= e.hi[1]; ++y) {
      for (int32_t z = e.lo[2]; z <= e.hi[2]; ++z) {
        auto it = cells_.find(Key(x, y, z));
        if (it != cells_.end()) drop(it->second);  // an emptied cube keeps its list for the next to arrive
      }
    }
  }
}

void RayGrid::Link(uint32_t id, const Entry& e) {
  if (e.everywhere) {
    everywhere_.push_back(id);
    return;
  }
  for (int32_t x = e.lo[0]; x <= e.hi[0]; ++x) {
    for (int32_t y = e.lo[1]; y <= e.hi[1]; ++y) {
      for (int32_t z = e.lo[2]; z <= e.hi[2]; ++z) cells_[Key(x, y, z)].push_back(id);
    }
  }
  // Ids on the everywhere list returned above, so they do not widen the block.
  for (int a = 0; a < 3; ++a) {
    const bool empty = blockLo_[a] > blockHi_[a];
    blockLo_[a] = empty ? e.lo[a] : std::min(blockLo_[a], e.lo[a]);
    blockHi_[a] = empty ? e.hi[a] : std::max(blockHi_[a], e.hi[a]);
  }
}

void RayGrid::Place(uint32_t id, const Aabb& bounds) {
  if (id >= entries_.size()) {
    entries_.resize(id + 1);
    marks_.resize(id + 1, 0u);
  }
  Entry e;
  e.placed = true;
  int64_t cubes = 1;
  for (int a = 0; a < 3; ++a) {
    const float lo = bounds.min[a], hi = bounds.max[a];
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
      e.everywhere = true;
      break;
    }
    // Widened by a hair, so a shape exactly on a boundary is in both cubes.
    const float margin = 0.01f * cell_ + 1e-5f * std::max(std::fabs(lo), std::fabs(hi));
    // With 2-unit cubes, bounds from 0 to 2 get a margin of about 0.02 and cover cubes -1 to 1.
    const float flo = std::floor((lo - margin) * inverseCell_);
    const float fhi = std::floor((hi + margin) * inverseCell_);
    // Tested while still floats, since converting an out-of-range float to an integer is
    // undefined.
    if (flo < -kCoordLimit || fhi > kCoordLimit) {
      e.everywhere = true;
      break;
    }
    e.lo[a] = static_cast<int32_t>(flo);
    e.hi[a] = static_cast<int32_t>(fhi);
    cubes *= static_cast<int64_t>(e.hi[a] - e.lo[a] + 1);
  }
  if (!e.everywhere && cubes > kMaxCubes) e.everywhere = true;
  Entry& old = entries_[id];
  // For everywhere entries lo and hi may be only partly filled, so they are not compared.
  if (old.placed && old.everywhere == e.everywhere &&
      (e.everywhere || (std::equal(old.lo, old.lo + 3, e.lo) && std::equal(old.hi, old.hi + 3, e.hi)))) {
    return;  // still in the same cubes
  }
  if (old.placed) Unlink(id, old);
  Link(id, e);
  old = e;
}

void RayGrid::Remove(uint32_t id) {
  if (id >= entries_.size() || !entries_[id].placed) return;
  Unlink(id, entries_[id]);
  entries_[id] = Entry{};
}

void RayGrid::Rename(uint32_t from, uint32_t to) {
  if (from >= entries_.size() || !entries_[from].placed || from == to) return;
  if (to >= entries_.size()) {
    entries_.resize(to + 1);
    marks_.resize(to + 1, 0u);
  }
  // Copied after the resize, which may move the entries.
  const Entry e = entries_[from];
  auto rename = [from, to](std::vector<uint32_t>& list) {
    for (uint32_t& v : list) {
      if (v == from) v = to;
    }
  };
  if (e.everywhere) {
    rename(everywhere_);
  } else {
    for (int32_t x = e.lo[0]; x <= e.hi[0]; ++x) {
      for (int32_t y = e.lo[1]; y <= e.hi[1]; ++y) {
        for (int32_t z = e.lo[2]; z <= e.hi[2]; ++z) {
          auto it = cells_.find(Key(x, y, z));
          if (it != cells_.end()) rename(it->second);
        }
      }
    }
  }
  entries_[to] = e;
  entries_[from] = Entry{};
}

// Narrows [0, limit] by each axis's slab: for a slab from 0 to 4, origin -2, direction 1 and limit
// 5, it leaves 2 to 5.
bool RayGrid::Clip(Vec3 origin, Vec3 dir, float limit, float& t0, float& t1) const {
  t0 = 0.0f;
  t1 = limit;
  for (int a = 0; a < 3; ++a) {
    if (blockLo_[a] > blockHi_[a]) return false;  // nothing placed
    const float lo = static_cast<float>(blockLo_[a]) * cell_;
    const float hi = static_cast<float>(blockHi_[a] + 1) * cell_;
    // A ray parallel to the slab would divide by zero, so only its origin decides.
    if (dir[a] == 0.0f) {
      if (origin[a] < lo || origin[a] > hi) return false;
      continue;
    }
    float ta = (lo - origin[a]) / dir[a];
    float tb = (hi - origin[a]) / dir[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return t0 <= t1;
}

}  // namespace engine::physics

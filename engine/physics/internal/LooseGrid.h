// The broadphase: loose grids over the ground plane that find the colliders whose boxes touch a
// box, for the pair scan and for every query.
//
// Why our grid and not Bullet's broadphase: the pair cache drops a proxy's pairs by walking
// every pair in the world (each removed collider cost O(all pairs)), and keeping the dynamic
// tree up to date for thousands of moving volumes cost more than the whole trigger pass. The
// level is a flat field of metre-sized things, which 4 m cells serve in constant time per
// collider.
//
// Each box sits in the one cell holding its centre, and a cell remembers how far its members
// reach past its edges, so a search looks only at cells whose reach touches it and never meets
// a box twice. Measured on the benchmarks, one 4 m level beat a 2 m + 8 m pair for small
// volumes. A coarse 32 m level holds room-sized volumes (a level's phase areas, zones), which
// would otherwise be checked by every search; anything wider than 16 m half width (floors, long
// walls) lives in a list every search checks. Bodies of the coarse size have a coarse grid of
// their own: the pair scan finds their pairs with small bodies from the coarse side only, so
// the thousands of small bodies never scan the areas around them.
//
// Within a cell the members sit grouped by collision group (layers that meet the same layers,
// from the layer collision matrix), so the pair scan walks only the groups its volumes meet: a
// zombie in a clump passes the other zombies' boxes without reading them. Queries walk every
// group.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/internal/RunArray.h"

namespace evac {

// What searches read first. Each grid cell holds copies of these, so a search scans contiguous
// memory and only opens a collider's record once its box overlaps.
struct GridBox {
  Vector3 min, max;
  int32_t slot = -1;             // -1: the slot is free
  int32_t cellX = 0, cellZ = 0;  // the cell holding the box's centre
  uint32_t layerBit = 0;         // 1 << the collider's layer
  uint32_t bodyIndex = 0;        // the body object's table index (live objects never share one)
  bool trigger = false;
  bool body = false;
  bool coarseBody = false;  // sits in the coarse body grid (set by the grid)
  uint8_t group = 0;        // its layer's collision group (set by the grid)
  // Non-short-circuit: one well-predicted branch instead of six.
  bool Overlaps(Vector3 lo, Vector3 hi) const {
    return (min.x <= hi.x) & (max.x >= lo.x) & (min.z <= hi.z) & (max.z >= lo.z) & (min.y <= hi.y) & (max.y >= lo.y);
  }
};

class LooseGrid {
 public:
  static constexpr int kGroups = 8;  // collision groups a cell keeps apart
  static constexpr uint32_t kAllGroups = (1u << kGroups) - 1;

  LooseGrid();

  // The collision group of each layer, each below kGroups. Boxes already filed keep their old
  // group's place until they are Set again (the caller sets them all).
  void SetGroups(const std::array<uint8_t, 32>& groupOfLayer) { groupOf_ = groupOfLayer; }

  // Room for slots below `count` (called as the collider table grows, not per step).
  void Reserve(size_t count);
  // Files the slot's box (box.slot) or refreshes it where it is; bounds are the same volume as
  // box.min / box.max, given as centre and extents for the cell and the reach.
  void Set(const GridBox& box, const Bounds& bounds);
  // The filed box's volume moved, its layer and flags as they were: while its centre stays in
  // its cell and its width at its level (a walking crowd, nearly every step), only its corners
  // are written, in the slot's copy and the cell's. False when it has to be Set instead.
  bool Move(int32_t slot, const Bounds& bounds) {
    const size_t i = static_cast<size_t>(slot);
    const Window& w = windows_[i];
    const Vector3 c = bounds.center;
    const float half = std::max(bounds.extents.x, bounds.extents.z);
    if (!((c.x >= w.x0) & (c.x < w.x1) & (c.z >= w.z0) & (c.z < w.z1) & (half > w.halfAbove) & (half <= w.halfAtMost)))
      return false;
    WriteCorners(i, w, bounds);
    w.bucket->reach = std::max(w.bucket->reach, half);
    return true;
  }
  // Move for a box whose extents are those it was last filed or moved with (its level, and
  // its cell's reach, hold for it as they are): only the centre's cell is checked.
  bool Shift(int32_t slot, const Bounds& bounds) {
    const size_t i = static_cast<size_t>(slot);
    const Window& w = windows_[i];
    const Vector3 c = bounds.center;
    if (!((c.x >= w.x0) & (c.x < w.x1) & (c.z >= w.z0) & (c.z < w.z1))) return false;
    WriteCorners(i, w, bounds);
    return true;
  }
  // Takes the slot's box out; its copy reads as free.
  void Remove(int32_t slot);
  // The slot's box as filed.
  const GridBox& box(int32_t slot) const { return boxes_[static_cast<size_t>(slot)]; }
  size_t slotCount() const noexcept { return boxes_.size(); }

  // Calls visit(box) once for every filed box that overlaps the box from lo to hi (but not the
  // coarse bodies when withCoarseBodies is false), of the groups whose bits are set in groups.
  template <class F>
  void Visit(Vector3 lo, Vector3 hi, F&& visit, bool withCoarseBodies = true, uint32_t groups = kAllGroups) const;

 private:
  struct Place {
    int x = 0, z = 0;
    int level = 0;
    bool oversize = false;
    bool placed = false;
    bool coarseBody = false;  // in coarseBodies_ instead of levels_[level]
    uint8_t group = 0;
    bool operator==(const Place&) const = default;
  };
  // A cell's members sit in a run of one array shared by the cells (RunArray), sized with the
  // collider table, so a growing cell takes no heap block of its own. Grouped: group g's
  // members run from ends[g - 1] (0 for the first) to ends[g].
  struct Bucket : ArrayRun {
    float reach = 0;  // [Units: m] the widest member's half width; reset when the cell empties
    std::array<uint32_t, kGroups> ends{};
    uint8_t present = 0;  // a bit per group with members here: a crowd of others is passed at once
    uint32_t begin(int g) const { return g == 0 ? 0 : ends[static_cast<size_t>(g - 1)]; }
  };
  static constexpr int kLevels = 2;
  static constexpr float kCellSize[kLevels] = {4.0f, 32.0f};  // [Units: m]
  static constexpr float kLoose[kLevels] = {2.0f, 16.0f};     // [Units: m] largest half width per level
  // Exact: the sizes are powers of two.
  static constexpr float kInverseCellSize[kLevels] = {1 / kCellSize[0], 1 / kCellSize[1]};
  static constexpr int kBucketBits = 12;      // 64 x 64 buckets per level, wrapping every 64 cells
  static constexpr uint32_t kBucketRoom = 4;  // members a cell has room for when first used
  // Pool entries per collider slot: rooms at least half full, and cells of one or two members.
  static constexpr size_t kPoolPerSlot = 3;

  static size_t BucketIndex(int x, int z) {
    return (static_cast<uint32_t>(z) & 63u) << 6 | (static_cast<uint32_t>(x) & 63u);
  }
  // Far-off (or non-finite) coordinates share the outermost cells instead of overflowing an
  // int; the limit leaves room to step one cell past it.
  // The floor by truncation and a step down for negatives: std::floor is a library call on
  // the baseline instruction set, and every sync and search takes several.
  static int CellIndex(float v, int level) {
    constexpr float kLimit = 1 << 28;
    const float scaled = v * kInverseCellSize[level];
    if ((scaled > -kLimit) & (scaled < kLimit)) {
      const int cell = static_cast<int>(scaled);
      return cell - (scaled < static_cast<float>(cell));
    }
    return scaled != scaled ? 0 : (scaled < 0 ? -(1 << 28) : 1 << 28);
  }
  Place PlaceOf(const Bounds& b, const GridBox& box) const;
  size_t& FiledIn(const Place& p) { return filed_[p.coarseBody ? kLevels : p.level]; }
  Bucket& BucketOf(const Place& p) {
    return p.oversize ? oversize_ : (p.coarseBody ? coarseBodies_ : levels_[p.level])[BucketIndex(p.x, p.z)];
  }
  // Puts the box at the end of its group's run, moving one member of each later group along.
  void Insert(Bucket& bucket, const GridBox& box);
  // Closes the gap at `at` in group g's run the same way.
  void Erase(Bucket& bucket, uint32_t at, int g);
  void Lift(int32_t slot);
  // Gives the full cell a run twice its room.
  void Grow(Bucket& bucket);
  GridBox* ItemsOf(Bucket& bucket) { return cells_.at(bucket); }
  void File(int32_t slot, const Bounds& bounds);
  template <class F>
  void VisitGroups(const Bucket& bucket, uint32_t groups, F&& visit) const;

  std::vector<GridBox> boxes_;     // by slot: the box as filed (its cell copy is the same)
  std::vector<Place> places_;      // by slot
  std::vector<uint32_t> indexIn_;  // by slot: where the copy sits in its cell's list
  // By slot: where the box's centre and half width may go and stay filed as it is (Move). A
  // cell's floor of centre / size is its index exactly where the centre is in [x0, x1): the
  // sizes are powers of two. A box not in a cell has a window nothing is inside.
  struct Window {
    float x0 = 1, x1 = 0, z0 = 1, z1 = 0;
    float halfAbove = 0, halfAtMost = 0;  // [Units: m] the level's range of half widths
    Bucket* bucket = nullptr;             // the cells never move: they are made with the grid
  };
  std::vector<Window> windows_;
  // A box moved within its window: its new corners, in the slot's copy and its cell's.
  void WriteCorners(size_t i, const Window& w, const Bounds& bounds) {
    const Vector3 lo = bounds.min(), hi = bounds.max();
    GridBox& filed = boxes_[i];
    filed.min = lo;
    filed.max = hi;
    GridBox& copy = cells_.at(*w.bucket)[indexIn_[i]];
    copy.min = lo;
    copy.max = hi;
  }
  RunArray<GridBox> cells_;  // the cells' members
  std::vector<Bucket> levels_[kLevels];
  std::vector<Bucket> coarseBodies_;
  Bucket oversize_;  // its reach is not used
  size_t filed_[kLevels + 1] = {};  // boxes in each level, then in the coarse body grid
  std::array<uint8_t, 32> groupOf_{};  // by layer
};

template <class F>
void LooseGrid::Visit(Vector3 lo, Vector3 hi, F&& visit, bool withCoarseBodies, uint32_t groups) const {
  // The finest level's cells, worked out once for the size check and its own pass.
  const int fx0 = CellIndex(lo.x - kLoose[0], 0), fx1 = CellIndex(hi.x + kLoose[0], 0);
  const int fz0 = CellIndex(lo.z - kLoose[0], 0), fz1 = CellIndex(hi.z + kLoose[0], 0);
  {
    // A search wider than the collider count is cheaper as a plain walk.
    const int64_t w = int64_t{fx1} - fx0 + 1;
    const int64_t d = int64_t{fz1} - fz0 + 1;
    if (w * d > static_cast<int64_t>(boxes_.size())) {
      for (const GridBox& box : boxes_)
        if (box.slot >= 0 && (withCoarseBodies || !box.coarseBody) && (groups >> box.group & 1u) &&
            box.Overlaps(lo, hi))
          visit(box);
      return;
    }
  }
  // The last pass is the coarse body grid, laid out like the coarsest level.
  const int passes = withCoarseBodies ? kLevels + 1 : kLevels;
  for (int pass = 0; pass < passes; ++pass) {
    // Most levels have no room-sized volume at all: nothing to walk.
    if (filed_[pass] == 0) continue;
    const int level = pass < kLevels ? pass : kLevels - 1;
    const float size = kCellSize[level];
    const std::vector<Bucket>& grid = pass < kLevels ? levels_[level] : coarseBodies_;
    const bool finest = pass == 0;
    const int x0 = finest ? fx0 : CellIndex(lo.x - kLoose[level], level);
    const int x1 = finest ? fx1 : CellIndex(hi.x + kLoose[level], level);
    const int z0 = finest ? fz0 : CellIndex(lo.z - kLoose[level], level);
    const int z1 = finest ? fz1 : CellIndex(hi.z + kLoose[level], level);
    for (int z = z0; z <= z1; ++z) {
      const float cz0 = static_cast<float>(z) * size, cz1 = cz0 + size;
      for (int x = x0; x <= x1; ++x) {
        const Bucket& bucket = grid[BucketIndex(x, z)];
        if (!(bucket.present & groups)) continue;
        const float cx0 = static_cast<float>(x) * size, cx1 = cx0 + size;
        if (cx0 - bucket.reach > hi.x || cx1 + bucket.reach < lo.x || cz0 - bucket.reach > hi.z ||
            cz1 + bucket.reach < lo.z)
          continue;
        VisitGroups(bucket, groups, [&](const GridBox& box) {
          // The cell check drops members of another cell that wraps onto this bucket.
          if (box.Overlaps(lo, hi) & (box.cellX == x) & (box.cellZ == z)) visit(box);
        });
      }
    }
  }
  VisitGroups(oversize_, groups, [&](const GridBox& box) {
    if (box.Overlaps(lo, hi)) visit(box);
  });
}

template <class F>
void LooseGrid::VisitGroups(const Bucket& bucket, uint32_t groups, F&& visit) const {
  const GridBox* items = cells_.at(bucket);
  if (groups == kAllGroups) {
    for (size_t i = 0, n = bucket.count; i < n; ++i) visit(items[i]);
    return;
  }
  // Runs of wanted groups next to each other are one walk.
  uint32_t from = 0, to = 0;
  for (uint32_t wanted = groups & kAllGroups; wanted; wanted &= wanted - 1) {
    const int g = __builtin_ctz(wanted);
    const uint32_t b = bucket.begin(g), e = bucket.ends[static_cast<size_t>(g)];
    if (b != to) {
      for (uint32_t i = from; i < to; ++i) visit(items[i]);
      from = b;
    }
    to = e;
  }
  for (uint32_t i = from; i < to; ++i) visit(items[i]);
}

}  // namespace evac

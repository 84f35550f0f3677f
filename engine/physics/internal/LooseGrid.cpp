#include "engine/physics/internal/LooseGrid.h"

#include <algorithm>

namespace evac {

LooseGrid::LooseGrid() : coarseBodies_(size_t{1} << kBucketBits) {
  for (std::vector<Bucket>& level : levels_) level.resize(size_t{1} << kBucketBits);
  cells_.Reserve(0, (kLevels + 1) * (size_t{1} << kBucketBits) + 1);
}

void LooseGrid::Reserve(size_t count) {
  if (boxes_.size() >= count) return;
  boxes_.resize(count);
  places_.resize(count);
  indexIn_.resize(count, 0);
  windows_.resize(count);
  // Room for the runs of a table this size, so filing allocates nothing during play; the fixed
  // part is for the cells a few fast movers (bullets) open across an otherwise quiet level.
  cells_.Reserve(kPoolPerSlot * count + 512 * kBucketRoom, 0);
}

LooseGrid::Place LooseGrid::PlaceOf(const Bounds& b, const GridBox& box) const {
  Place p;
  const float half = std::max(b.extents.x, b.extents.z);
  while (p.level < kLevels - 1 && half > kLoose[p.level]) ++p.level;
  p.x = CellIndex(b.center.x, p.level);
  p.z = CellIndex(b.center.z, p.level);
  p.oversize = half > kLoose[kLevels - 1];
  p.coarseBody = box.body && !p.oversize && p.level == kLevels - 1;
  // A layer bit names one layer; none (no layer) goes with the first.
  p.group = box.layerBit ? groupOf_[static_cast<size_t>(__builtin_ctz(box.layerBit))] : 0;
  p.placed = true;
  return p;
}

void LooseGrid::Set(const GridBox& box, const Bounds& bounds) {
  const size_t slot = static_cast<size_t>(box.slot);
  const Place now = PlaceOf(bounds, box);
  GridBox& filed = boxes_[slot];
  filed = box;
  filed.cellX = now.x;
  filed.cellZ = now.z;
  filed.coarseBody = now.coarseBody;
  filed.group = now.group;
  if (!(now == places_[slot])) {
    Lift(box.slot);
    File(box.slot, bounds);
    return;
  }
  Bucket& bucket = BucketOf(now);
  ItemsOf(bucket)[indexIn_[slot]] = filed;
  if (!now.oversize) bucket.reach = std::max({bucket.reach, bounds.extents.x, bounds.extents.z});
}

void LooseGrid::Insert(Bucket& bucket, const GridBox& box) {
  if (bucket.count == bucket.room) Grow(bucket);
  GridBox* items = ItemsOf(bucket);
  uint32_t hole = bucket.count++;
  for (int h = kGroups - 1; h > box.group; --h) {
    // The first member of each later group moves to that group's far end.
    const uint32_t first = bucket.begin(h);
    if (first != hole) {
      items[hole] = items[first];
      indexIn_[static_cast<size_t>(items[hole].slot)] = hole;
    }
    hole = first;
    ++bucket.ends[static_cast<size_t>(h)];
  }
  items[hole] = box;
  indexIn_[static_cast<size_t>(box.slot)] = hole;
  ++bucket.ends[box.group];
  bucket.present |= static_cast<uint8_t>(1u << box.group);
}

void LooseGrid::Erase(Bucket& bucket, uint32_t at, int g) {
  GridBox* items = ItemsOf(bucket);
  auto move = [&](uint32_t from, uint32_t to) {
    items[to] = items[from];
    indexIn_[static_cast<size_t>(items[to].slot)] = to;
  };
  // The group's last member takes the gap; then each later group, now starting one earlier,
  // moves its last member to its new front (an empty one just shifts).
  uint32_t hole = at;
  for (int h = g; h < kGroups; ++h) {
    const uint32_t last = bucket.ends[static_cast<size_t>(h)] - 1;
    if (last != hole) move(last, hole);
    hole = last;
    --bucket.ends[static_cast<size_t>(h)];
  }
  --bucket.count;
  if (bucket.begin(g) == bucket.ends[static_cast<size_t>(g)]) bucket.present &= static_cast<uint8_t>(~(1u << g));
}

void LooseGrid::File(int32_t slot, const Bounds& bounds) {
  const size_t i = static_cast<size_t>(slot);
  const GridBox& box = boxes_[i];
  places_[i] = PlaceOf(bounds, box);
  const Place& p = places_[i];
  Bucket& bucket = BucketOf(p);
  Insert(bucket, box);
  if (!p.oversize) {
    const float size = kCellSize[p.level];
    Window& w = windows_[i];
    w.x0 = static_cast<float>(p.x) * size;
    w.x1 = w.x0 + size;
    w.z0 = static_cast<float>(p.z) * size;
    w.z1 = w.z0 + size;
    w.halfAbove = p.level == 0 ? -1.0f : kLoose[p.level - 1];
    w.halfAtMost = kLoose[p.level];
    w.bucket = &bucket;
  }
  if (!p.oversize) ++FiledIn(p);
  if (!p.oversize) bucket.reach = std::max({bucket.reach, bounds.extents.x, bounds.extents.z});
}

void LooseGrid::Lift(int32_t slot) {
  const size_t i = static_cast<size_t>(slot);
  Place& p = places_[i];
  if (!p.placed) return;
  Bucket& bucket = BucketOf(p);
  Erase(bucket, indexIn_[i], p.group);
  if (!p.oversize) --FiledIn(p);
  if (!p.oversize && bucket.count == 0) bucket.reach = 0;
  p = {};
  windows_[i] = {};
}

void LooseGrid::Grow(Bucket& bucket) {
  // Past the room the table was sized for (a world of lone boxes in cells of their own) the
  // array grows once.
  cells_.Grow(bucket, kBucketRoom, [&](auto&& visit) {
    for (std::vector<Bucket>& level : levels_)
      for (Bucket& b : level) visit(b);
    for (Bucket& b : coarseBodies_) visit(b);
    visit(oversize_);
  });
}

void LooseGrid::Remove(int32_t slot) {
  Lift(slot);
  boxes_[static_cast<size_t>(slot)] = {};
}

}  // namespace evac

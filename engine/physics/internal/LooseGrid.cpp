#include "engine/physics/internal/LooseGrid.h"

#include <algorithm>

namespace evac {

LooseGrid::LooseGrid() : coarseBodies_(size_t{1} << kBucketBits) {
  for (std::vector<Bucket>& level : levels_) level.resize(size_t{1} << kBucketBits);
}

void LooseGrid::Reserve(size_t count) {
  if (boxes_.size() >= count) return;
  boxes_.resize(count);
  places_.resize(count);
  indexIn_.resize(count, 0);
}

LooseGrid::Place LooseGrid::PlaceOf(const Bounds& b, bool body) {
  Place p;
  const float half = std::max(b.extents.x, b.extents.z);
  while (p.level < kLevels - 1 && half > kLoose[p.level]) ++p.level;
  p.x = CellIndex(b.center.x, p.level);
  p.z = CellIndex(b.center.z, p.level);
  p.oversize = half > kLoose[kLevels - 1];
  p.coarseBody = body && !p.oversize && p.level == kLevels - 1;
  p.placed = true;
  return p;
}

void LooseGrid::Set(const GridBox& box, const Bounds& bounds) {
  const size_t slot = static_cast<size_t>(box.slot);
  const Place now = PlaceOf(bounds, box.body);
  GridBox& filed = boxes_[slot];
  filed = box;
  filed.cellX = now.x;
  filed.cellZ = now.z;
  filed.coarseBody = now.coarseBody;
  if (!(now == places_[slot])) {
    Lift(box.slot);
    File(box.slot, bounds);
    return;
  }
  std::vector<GridBox>& list = ListOf(now);
  list[indexIn_[slot]] = filed;
  if (!now.oversize) {
    Bucket& bucket = (now.coarseBody ? coarseBodies_ : levels_[now.level])[BucketIndex(now.x, now.z)];
    bucket.reach = std::max({bucket.reach, bounds.extents.x, bounds.extents.z});
  }
}

void LooseGrid::File(int32_t slot, const Bounds& bounds) {
  const size_t i = static_cast<size_t>(slot);
  const GridBox& box = boxes_[i];
  places_[i] = PlaceOf(bounds, box.body);
  const Place& p = places_[i];
  if (p.oversize) {
    indexIn_[i] = static_cast<uint32_t>(oversize_.size());
    oversize_.push_back(box);
    return;
  }
  Bucket& bucket = (p.coarseBody ? coarseBodies_ : levels_[p.level])[BucketIndex(p.x, p.z)];
  // Room for a crowd the first time a cell is used, so walking about does not keep growing it.
  if (bucket.items.capacity() == 0) bucket.items.reserve(kBucketRoom);
  indexIn_[i] = static_cast<uint32_t>(bucket.items.size());
  bucket.items.push_back(box);
  bucket.reach = std::max({bucket.reach, bounds.extents.x, bounds.extents.z});
}

void LooseGrid::Lift(int32_t slot) {
  const size_t i = static_cast<size_t>(slot);
  Place& p = places_[i];
  if (!p.placed) return;
  std::vector<GridBox>& list = ListOf(p);
  const size_t at = indexIn_[i];
  // The last member takes the lifted one's place.
  list[at] = list.back();
  indexIn_[static_cast<size_t>(list[at].slot)] = static_cast<uint32_t>(at);
  list.pop_back();
  if (!p.oversize && list.empty()) (p.coarseBody ? coarseBodies_ : levels_[p.level])[BucketIndex(p.x, p.z)].reach = 0;
  p = {};
}

void LooseGrid::Remove(int32_t slot) {
  Lift(slot);
  boxes_[static_cast<size_t>(slot)] = {};
}

}  // namespace evac

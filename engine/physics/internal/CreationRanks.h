// Live colliders ranked by creation order, so a query marks its hits in a bitset by rank and
// reads them out already in order instead of sorting. Removal leaves a hole, compacted once
// holes are half the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

class CreationRanks {
 public:
  // Ranks for slots below `count`, and room for `room` slots in all (capacity only).
  void Reserve(size_t count, size_t room) {
    if (rankOf_.capacity() < room) rankOf_.reserve(room);
    if (rankOf_.size() < count) rankOf_.resize(count, 0);
    if (slotOf_.capacity() < room) {
      slotOf_.reserve(room);
      orderOf_.reserve(room);
      hits_.reserve((room + 63) / 64);
    }
  }
  void Insert(int32_t slot, uint64_t order);
  void Erase(int32_t slot);

  void MarkHit(int32_t slot) {
    const uint32_t rank = rankOf_[static_cast<size_t>(slot)];
    hits_[rank >> 6] |= uint64_t{1} << (rank & 63);
  }
  // Calls take(slot) for every marked slot in creation order, clearing the marks.
  template <class F>
  void TakeHits(F&& take) {
    for (size_t w = 0; w < hits_.size(); ++w) {
      uint64_t bits = hits_[w];
      if (!bits) continue;
      hits_[w] = 0;
      do {
        take(slotOf_[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))]);
        bits &= bits - 1;
      } while (bits);
    }
  }

 private:
  void Compact();

  std::vector<int32_t> slotOf_;   // by rank; -1 for a hole
  std::vector<uint64_t> orderOf_;  // by rank
  std::vector<uint32_t> rankOf_;  // by slot
  size_t holes_ = 0;
  std::vector<uint64_t> hits_;  // by rank
};

}  // namespace evac

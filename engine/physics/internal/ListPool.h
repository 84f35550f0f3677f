// Short lists by slot (a collider's contacts, its candidate pairs), kept as runs of one shared
// array instead of a heap block each: a list outgrowing its room takes a run twice as long at
// the array's end, and the array closes its gaps in place when the end is reached. Sized with
// the collider table, so play grows nothing on the heap; a list also costs no room while empty
// after a close-up (a zombie's solid boxes touch nothing most of the time).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

template <class T>
class ListPool {
 public:
  // A list's entries, valid until the next Push anywhere.
  struct View {
    T* first;
    uint32_t count;
    T* begin() const { return first; }
    T* end() const { return first + count; }
    size_t size() const { return count; }
    T& operator[](size_t i) const { return first[i]; }
  };

  // Room for slots below `count`, and perSlot entries each on average.
  void Reserve(size_t count, size_t perSlot) {
    if (runs_.size() >= count) return;
    runs_.resize(count);
    order_.reserve(count);
    if (pool_.size() < perSlot * count) pool_.resize(perSlot * count);
  }
  View of(int32_t slot) { return {pool_.data() + run(slot).start, run(slot).count}; }
  View of(int32_t slot) const {
    return {const_cast<T*>(pool_.data()) + run(slot).start, run(slot).count};
  }
  uint32_t size(int32_t slot) const { return run(slot).count; }
  void Push(int32_t slot, const T& value) {
    Run& r = run(slot);
    if (r.count == r.room) Grow(r);
    pool_[r.start + r.count++] = value;
  }
  // Takes the entry at i out, the last one filling its place.
  void SwapOut(int32_t slot, uint32_t i) {
    Run& r = run(slot);
    pool_[r.start + i] = pool_[r.start + r.count - 1];
    --r.count;
  }
  void Clear(int32_t slot) { run(slot).count = 0; }

 private:
  static constexpr uint32_t kFirstRoom = 4;
  struct Run {
    uint32_t start = 0, count = 0, room = 0;
  };
  Run& run(int32_t slot) { return runs_[static_cast<size_t>(slot)]; }
  const Run& run(int32_t slot) const { return runs_[static_cast<size_t>(slot)]; }

  void Grow(Run& r) {
    const uint32_t room = std::max(kFirstRoom, r.room * 2);
    if (poolUsed_ + room > pool_.size()) {
      Compact();
      // Past the room the table was sized for: the array grows, once, to twice what it holds.
      if (poolUsed_ + room > pool_.size()) pool_.resize(2 * (poolUsed_ + room));
    }
    std::copy_n(pool_.data() + r.start, r.count, pool_.data() + poolUsed_);
    r.start = static_cast<uint32_t>(poolUsed_);
    r.room = room;
    poolUsed_ += room;
  }
  void Compact() {
    order_.clear();
    for (size_t slot = 0; slot < runs_.size(); ++slot) {
      Run& r = runs_[slot];
      if (r.count == 0) r.room = 0;  // an empty list gets a new run when next used
      if (r.room != 0) order_.push_back(static_cast<uint32_t>(slot));
    }
    // In array order, each run moves down to where the previous one ends.
    std::sort(order_.begin(), order_.end(),
              [&](uint32_t a, uint32_t b) { return runs_[a].start < runs_[b].start; });
    size_t at = 0;
    for (uint32_t slot : order_) {
      Run& r = runs_[slot];
      std::copy_n(pool_.data() + r.start, r.count, pool_.data() + at);
      r.start = static_cast<uint32_t>(at);
      at += r.room;
    }
    poolUsed_ = at;
  }

  std::vector<Run> runs_;  // by slot
  std::vector<T> pool_;    // its size is its room
  size_t poolUsed_ = 0;
  std::vector<uint32_t> order_;  // Compact's scratch, one per slot
};

}  // namespace evac

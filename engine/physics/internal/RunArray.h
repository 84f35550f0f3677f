// Many short lists kept as runs of one shared array instead of a heap block each: a list
// outgrowing its room takes a run twice as long at the array's end, and when the end is reached
// the array closes its gaps in place. Sized up front, so play grows nothing on the heap. The
// owner keeps each list's Run (alone, or inside a record of its own) and tells Grow how to
// reach every run, which the close-up moves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

struct ArrayRun {
  uint32_t start = 0, count = 0, room = 0;
};

template <class T>
class RunArray {
 public:
  // Entries for the runs, and room in the close-up's scratch for `runs` of them.
  void Reserve(size_t entries, size_t runs) {
    if (items_.size() < entries) items_.resize(entries);
    if (order_.capacity() < runs) order_.reserve(runs);
  }
  T* at(const ArrayRun& run) { return items_.data() + run.start; }
  const T* at(const ArrayRun& run) const { return items_.data() + run.start; }

  // Gives `run` room for twice its entries (at least firstRoom), keeping them. forEachRun(visit)
  // must call visit(ArrayRun&) on every run that holds room, for the close-up.
  template <class ForEachRun>
  void Grow(ArrayRun& run, uint32_t firstRoom, ForEachRun&& forEachRun) {
    const uint32_t room = std::max(firstRoom, run.room * 2);
    if (used_ + room > items_.size()) {
      Compact(forEachRun);
      // Past the room the owner sized it for: the array grows, once, to twice what it holds.
      if (used_ + room > items_.size()) items_.resize(2 * (used_ + room));
    }
    std::copy_n(items_.data() + run.start, run.count, items_.data() + used_);
    run.start = static_cast<uint32_t>(used_);
    run.room = room;
    used_ += room;
  }

 private:
  template <class ForEachRun>
  void Compact(ForEachRun& forEachRun) {
    order_.clear();
    forEachRun([&](ArrayRun& r) {
      if (r.count == 0) r.room = 0;  // an empty list gets a new run when next used
      if (r.room != 0) order_.push_back(&r);
    });
    // In array order, each run moves down to where the previous one ends.
    std::sort(order_.begin(), order_.end(), [](const ArrayRun* a, const ArrayRun* b) { return a->start < b->start; });
    size_t to = 0;
    for (ArrayRun* r : order_) {
      std::copy_n(items_.data() + r->start, r->count, items_.data() + to);
      r->start = static_cast<uint32_t>(to);
      to += r->room;
    }
    used_ = to;
  }

  std::vector<T> items_;  // its size is its room
  size_t used_ = 0;       // the runs end before here
  std::vector<ArrayRun*> order_;  // the close-up's scratch
};

}  // namespace evac

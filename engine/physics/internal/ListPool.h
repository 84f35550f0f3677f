// Short lists by slot (a collider's contacts, its candidate pairs), kept as runs of one shared
// array (RunArray) instead of a heap block each. Sized with the collider table, so play grows
// nothing on the heap; a list also costs no room while empty after a close-up (a zombie's solid
// boxes touch nothing most of the time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/internal/RunArray.h"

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
    // The close-up's scratch follows the runs' own room: sized to the count, it would be
    // copied afresh with every slot a load adds.
    entries_.Reserve(perSlot * count, runs_.capacity());
  }
  View of(int32_t slot) { return {entries_.at(run(slot)), run(slot).count}; }
  View of(int32_t slot) const { return {const_cast<T*>(entries_.at(run(slot))), run(slot).count}; }
  uint32_t size(int32_t slot) const { return run(slot).count; }
  void Push(int32_t slot, const T& value) {
    ArrayRun& r = run(slot);
    if (r.count == r.room)
      entries_.Grow(r, kFirstRoom, [&](auto&& visit) {
        for (ArrayRun& each : runs_) visit(each);
      });
    entries_.at(r)[r.count++] = value;
  }
  // Takes the entry at i out, the last one filling its place.
  void SwapOut(int32_t slot, uint32_t i) {
    ArrayRun& r = run(slot);
    T* items = entries_.at(r);
    items[i] = items[r.count - 1];
    --r.count;
  }
  void Clear(int32_t slot) { run(slot).count = 0; }

 private:
  static constexpr uint32_t kFirstRoom = 4;
  ArrayRun& run(int32_t slot) { return runs_[static_cast<size_t>(slot)]; }
  const ArrayRun& run(int32_t slot) const { return runs_[static_cast<size_t>(slot)]; }

  std::vector<ArrayRun> runs_;  // by slot
  RunArray<T> entries_;
};

}  // namespace evac

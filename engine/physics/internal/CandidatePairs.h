// The pairs the step tests each time one of their volumes moves: every pair of colliders that
// may meet (the layer matrix, a trigger, a body on one side, not one body's own volumes) whose
// margin boxes overlap. A volume looks for its candidates in the grid only when it leaves its
// margin box, so a walking crowd reads the grid once every few steps instead of every step.
// Each side lists the other, with where it sits in the other's list, so a volume leaving drops
// all its links in time proportional to its own (a level's area lists thousands).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace evac {

class CandidatePairs {
 public:
  struct Entry {
    int32_t other;
    uint32_t back;  // where the other side's entry for this pair sits in its list
  };
  // A volume's margin box, as of its last look at the grid.
  struct Margin {
    Vector3 min, max;
    bool valid = false;  // false: it looks again at its next move (new, changed, or just in)
  };

  // Room for slots below `count`, and for their lists in the shared pool.
  void Reserve(size_t count);

  // Lists the pair on both sides (the caller knows it is not listed yet).
  void Link(int32_t a, int32_t b);
  // Takes every pair of the slot out of both sides' lists, and forgets its margin box.
  void Drop(int32_t slot);

  // The slot's candidates, valid until the next Link.
  struct List {
    const Entry* begin_;
    const Entry* end_;
    const Entry* begin() const { return begin_; }
    const Entry* end() const { return end_; }
  };
  List of(int32_t slot) const {
    const Run& run = runs_[static_cast<size_t>(slot)];
    return {pool_.data() + run.start, pool_.data() + run.start + run.count};
  }
  Margin& margin(int32_t slot) { return margins_[static_cast<size_t>(slot)]; }
  const Margin& margin(int32_t slot) const { return margins_[static_cast<size_t>(slot)]; }
  // Forgets every margin box (the layer matrix changed: everyone looks again).
  void InvalidateAll();

 private:
  // Candidates a volume has room for when first used: a zombie's box near the character meets
  // its few volumes, a level's area and a prop or two.
  static constexpr uint32_t kListRoom = 4;
  static constexpr size_t kPoolPerSlot = 8;  // pool entries per slot: lists at least half full

  // A slot's list is a run of the shared pool: a list outgrowing its room takes a run twice
  // as long at the pool's end, and the pool closes its gaps when the end is reached, so a
  // crowd passing a prop grows nothing on the heap.
  struct Run {
    uint32_t start = 0, count = 0, room = 0;
  };
  Entry* At(int32_t slot) { return pool_.data() + runs_[static_cast<size_t>(slot)].start; }
  void Push(int32_t slot, Entry e);
  void Compact();

  std::vector<Run> runs_;         // by slot
  std::vector<Margin> margins_;   // by slot
  std::vector<Entry> pool_;       // its size is its room
  size_t poolUsed_ = 0;
  std::vector<int32_t> order_;    // Compact's scratch, one per slot
};

}  // namespace evac

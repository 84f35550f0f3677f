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
#include "engine/physics/internal/ListPool.h"

namespace evac {

class CandidatePairs {
 public:
  struct Entry {
    int32_t other;
    uint32_t back : 31;  // where the other side's entry for this pair sits in its list
    // The pair overlaps for sure while this side keeps to its margin box and the other side
    // stays as it is: the margin box lies within the other's unturned box. Cleared whenever
    // the other side moves; a new look makes the list afresh.
    uint32_t standing : 1;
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
  ListPool<Entry>::View of(int32_t slot) const { return lists_.of(slot); }
  uint32_t count(int32_t slot) const { return lists_.size(slot); }
  Margin& margin(int32_t slot) { return margins_[static_cast<size_t>(slot)]; }
  const Margin& margin(int32_t slot) const { return margins_[static_cast<size_t>(slot)]; }
  // Forgets every margin box (the layer matrix changed: everyone looks again).
  void InvalidateAll();

 private:
  static constexpr size_t kPoolPerSlot = 8;  // list entries per slot: lists at least half full

  ListPool<Entry> lists_;        // by slot
  std::vector<Margin> margins_;  // by slot
};

}  // namespace evac

// Where a World's transforms live: a shelf of aligned blocks of room for about twenty-one
// thousand each, filled in order. The parts of one instantiated template (a zombie's thirty-odd
// transforms) sit next to each other instead of between their names and components, and a
// transform pays no allocator header.
//
// A transform can go after the pool that made it (the asset database's templates outlive the
// World's own state): its block then frees itself with its last slot.
#pragma once

#include <cstddef>

#include "engine/scene/BlockShelf.h"

namespace evac {

class TransformPool {
 public:
  // Large enough that the same part of many members does not fall on the same cache sets (as
  // it would with small blocks of one layout, all aligned alike); a block's untouched pages
  // cost nothing.
  static constexpr size_t kBlockBytes = size_t{2} << 20;

  TransformPool();

  // Room for one transform (sizeof(Transform) bytes, aligned for it). Throws std::bad_alloc.
  void* Take() { return shelf_.Take(); }
  // Gives back a slot from Take of any pool, live or gone.
  static void Give(void* slot) noexcept { BlockShelf::Give(slot, kBlockBytes); }

  // Counts the sets and new parents of pinned transforms (Transform::PinLocalPose): a reader
  // that saw the same count last time knows every pin it placed still holds.
  uint64_t pinnedMoves() const noexcept { return pinnedMoves_; }
  void NotePinnedMove() noexcept { ++pinnedMoves_; }

  size_t blockCount() const noexcept { return shelf_.blockCount(); }
  static size_t SlotsPerBlock() noexcept;

 private:
  // Emptied blocks go back to the system (but the last one): a level's unload returns its
  // memory.
  BlockShelf shelf_;
  uint64_t pinnedMoves_ = 0;
};

}  // namespace evac

// Where a World's transforms live: aligned blocks of room for about twenty-one thousand each,
// filled in order. The parts of one instantiated template (a zombie's thirty-odd transforms)
// sit next to each other instead of between their names and components, and a transform pays
// no allocator header.
//
// A block finds its way back to its pool from any slot's address (blocks are aligned to their
// size), so a transform can go after the pool that made it: the asset database's templates
// outlive the World's own state. A block whose pool is gone frees itself with its last slot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace evac {

class TransformPool {
 public:
  // Large enough that the same part of many members does not fall on the same cache sets (as
  // it would with small blocks of one layout, all aligned alike); a block's untouched pages
  // cost nothing.
  static constexpr size_t kBlockBytes = size_t{2} << 20;

  TransformPool() = default;
  ~TransformPool();
  TransformPool(const TransformPool&) = delete;
  TransformPool& operator=(const TransformPool&) = delete;

  // Room for one transform (sizeof(Transform) bytes, aligned for it). Throws std::bad_alloc.
  void* Take();
  // Gives back a slot from Take of any pool, live or gone.
  static void Give(void* slot) noexcept;

  // Counts the sets and new parents of pinned transforms (Transform::PinLocalPose) made in this
  // pool: a reader that saw the same count last time knows every pin it placed still holds.
  uint64_t pinnedMoves() const noexcept { return pinnedMoves_; }
  static void NotePinnedMove(const void* slot) noexcept;

  size_t blockCount() const noexcept { return blocks_; }
  static size_t SlotsPerBlock() noexcept;

 private:
  struct Block;
  void Link(Block& block, bool open) noexcept;
  void Unlink(Block& block) noexcept;

  // Every block is on one of the two lists, so the pool can let go of them all when it goes.
  Block* open_ = nullptr;  // blocks with a free slot, the one given back to most recently first
  Block* full_ = nullptr;
  size_t blocks_ = 0;
  uint64_t pinnedMoves_ = 0;
};

}  // namespace evac

// Room for many objects of one slot size: blocks aligned to their own size, filled in order, so
// the objects pay no allocator header, ones made one after another sit next to each other, and
// a slot finds its block (and the block its shelf) from its address alone.
//
// A slot given back is chained through its first bytes and is the next one its block hands
// out. A block emptied by Give goes (to the shelf's spares if it has them, else to the heap)
// unless it is the shelf's last room, which stays so that a single death and respawn does not
// churn a block. A shelf may go before its slots do (templates outlive a World's state, statics
// outlive a thread's store): its blocks then free themselves with their last slot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace evac {

class BlockShelf {
 public:
  // The block header takes a cache line of its own, so the first slot starts on one.
  static constexpr size_t kHeaderBytes = 64;

  // Emptied blocks of one block size kept for later shelves' use: a new block takes one
  // before asking the heap, so a reload builds in the memory the old level gave up (an aligned
  // block freed to the heap is seldom aligned room again, and the old pages would stay
  // resident beside new ones). Must outlive the shelves that use it.
  class Spares {
   public:
    Spares() = default;
    ~Spares();
    Spares(const Spares&) = delete;
    Spares& operator=(const Spares&) = delete;
    void Put(void* block) noexcept;
    void* Take() noexcept;

   private:
    void* head_ = nullptr;  // chained through each block's first bytes
  };

  // `blockBytes` is a power of two; `slotBytes` at least a pointer and a multiple of the
  // slots' alignment (at most 64).
  BlockShelf(size_t slotBytes, size_t blockBytes, Spares* spares = nullptr) noexcept;
  ~BlockShelf();
  BlockShelf(const BlockShelf&) = delete;
  BlockShelf& operator=(const BlockShelf&) = delete;

  // One slot. Throws std::bad_alloc.
  void* Take();
  // Gives back a slot from Take of any shelf of blocks `blockBytes` large, live or gone.
  static void Give(void* slot, size_t blockBytes) noexcept;

  size_t blockCount() const noexcept { return blocks_; }
  size_t slotsPerBlock() const noexcept { return slots_; }

 private:
  struct Block;
  void Link(Block& block, bool open) noexcept;
  void Unlink(Block& block) noexcept;
  void Emptied(Block& block) noexcept;

  // Every block is on one of the two lists, so the shelf can let go of them all when it goes.
  Block* open_ = nullptr;  // blocks with a free slot, the one given back to most recently first
  Block* full_ = nullptr;
  size_t blocks_ = 0;
  uint32_t slotBytes_;
  uint32_t slots_;  // per block
  size_t blockBytes_;
  Spares* spares_;
};

}  // namespace evac

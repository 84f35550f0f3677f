// Where game objects and components live: blocks of one slot size each, filled in order, so a
// horde's hundreds of thousands of objects pay no allocator header and no rounding to the
// allocator's steps, and the parts of one instantiated template sit next to each other.
//
// Per thread, as routine frames are (objects live on the main thread; tests that run worlds on
// other threads stay correct). A block finds its way back from any slot's address (blocks are
// aligned to their size). An emptied block is kept for the next level unless it is the last
// room of its size (which stays, so a single death and respawn does not churn a block), and a
// new block takes a kept one before asking the heap, so a reload builds in the memory the old
// level gave up. Objects larger than kLargestSlot come from the general heap.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "engine/scene/BlockShelf.h"

namespace evac {

class ObjectStore {
 public:
  static constexpr size_t kBlockBytes = size_t{256} << 10;
  static constexpr size_t kLargestSlot = 1024;
  static constexpr size_t kGranule = 8;

  // Room for one object of `size` bytes, aligned as the general heap aligns it. Throws
  // std::bad_alloc.
  static void* Take(size_t size);
  // Gives back what Take(size) handed out, on this thread; `size` is the same.
  static void Give(void* slot, size_t size) noexcept;

  // Blocks this thread's store holds (tests).
  static size_t BlockCount() noexcept;

  ObjectStore() noexcept;
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

 private:
  static constexpr size_t kClasses = kLargestSlot / kGranule;
  using Shelves = std::array<BlockShelf, kClasses>;
  template <size_t... Class>
  static Shelves MakeShelves(BlockShelf::Spares* spares, std::index_sequence<Class...>) noexcept {
    return {BlockShelf((Class + 1) * kGranule, kBlockBytes, spares)...};
  }

  // Before the shelves, so it is still there while they go.
  BlockShelf::Spares spares_;
  Shelves shelves_;  // by size class: slots of (class + 1) * kGranule bytes
};

}  // namespace evac

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/scene/BlockShelf.h"
#include "engine/scene/ObjectStore.h"

namespace evac {
namespace {

// Slots of one size come from shared blocks, aligned as the heap would align them, and a
// given-back slot is the next one handed out; a block emptied by an unload is let go (kept for
// the next level's objects) unless it is the last room of its size.
TEST(ObjectStore, SlotsShareBlocksAndComeBackFirst) {
  struct Case {
    size_t size;
    size_t alignment;
  };
  // Sizes smaller than any object, so no other test's objects share their blocks.
  for (const Case c : {Case{8, 8}, Case{16, 16}, Case{24, 8}, Case{32, 16}}) {
    const size_t blocksBefore = ObjectStore::BlockCount();
    std::vector<void*> slots;
    std::set<uintptr_t> distinct;
    const size_t perBlock = (ObjectStore::kBlockBytes - 64) / c.size;
    for (size_t i = 0; i < 2 * perBlock + 1; ++i) {
      void* p = ObjectStore::Take(c.size);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u) << c.size;
      distinct.insert(reinterpret_cast<uintptr_t>(p));
      slots.push_back(p);
    }
    EXPECT_EQ(distinct.size(), slots.size()) << c.size;
    EXPECT_EQ(ObjectStore::BlockCount(), blocksBefore + 3) << c.size;
    void* middle = slots[perBlock / 2];
    ObjectStore::Give(middle, c.size);
    EXPECT_EQ(ObjectStore::Take(c.size), middle) << c.size;
    for (void* p : slots) ObjectStore::Give(p, c.size);
    EXPECT_EQ(ObjectStore::BlockCount(), blocksBefore + 1) << "one block of the size is kept: " << c.size;
  }
  // Larger objects are heap blocks.
  void* big = ObjectStore::Take(ObjectStore::kLargestSlot + 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
  ObjectStore::Give(big, ObjectStore::kLargestSlot + 8);
}

// Shelves sharing spares: a block one shelf emptied is the next block of another, whatever its
// slot size, and is not freed twice when both go.
TEST(BlockShelf, EmptiedBlocksServeTheNextShelfThroughTheSpares) {
  constexpr size_t kBlock = size_t{64} << 10;
  BlockShelf::Spares spares;
  BlockShelf small(16, kBlock, &spares);
  BlockShelf large(48, kBlock, &spares);
  std::vector<void*> slots;
  for (size_t i = 0; i < small.slotsPerBlock() + 1; ++i) slots.push_back(small.Take());
  EXPECT_EQ(small.blockCount(), 2u);
  const uintptr_t first = reinterpret_cast<uintptr_t>(slots.front()) & ~uintptr_t{kBlock - 1};
  for (size_t i = 0; i < small.slotsPerBlock(); ++i) BlockShelf::Give(slots[i], kBlock);
  EXPECT_EQ(small.blockCount(), 1u);
  void* reused = large.Take();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(reused), first + BlockShelf::kHeaderBytes);
  BlockShelf::Give(reused, kBlock);
  BlockShelf::Give(slots.back(), kBlock);
  EXPECT_EQ(small.blockCount() + large.blockCount(), 2u) << "each shelf keeps its last room";
}

}  // namespace
}  // namespace evac

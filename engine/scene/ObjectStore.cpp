/*
 * Sends each request by size, up to 1024 bytes to the calling thread's shelf for that size class
 * and larger ones to the general heap; Give must see the same size to take the same way back.
 */
#include "engine/scene/ObjectStore.h"

#include <algorithm>
#include <new>

namespace evac {

namespace {
thread_local ObjectStore mine;
static_assert(ObjectStore::kGranule >= sizeof(void*), "a given-back slot holds the chain");
}  // namespace

ObjectStore::ObjectStore() noexcept : shelves_(MakeShelves(&spares_, std::make_index_sequence<kClasses>())) {}

size_t ObjectStore::BlockCount() noexcept {
  size_t blocks = 0;
  for (const BlockShelf& shelf : mine.shelves_) blocks += shelf.blockCount();
  return blocks;
}

void* ObjectStore::Take(size_t size) {
  if (size > kLargestSlot) return ::operator new(size);
  // Zero counts as one byte; 9 bytes give (9 + 7) / 8 - 1 = 1, the shelf of 16-byte slots.
  return mine.shelves_[(std::max<size_t>(size, 1) + kGranule - 1) / kGranule - 1].Take();
}

void ObjectStore::Give(void* slot, size_t size) noexcept {
  if (size > kLargestSlot) {
    ::operator delete(slot);
    return;
  }
  BlockShelf::Give(slot, kBlockBytes);
}

}  // namespace evac

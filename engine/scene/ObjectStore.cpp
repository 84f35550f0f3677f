#include "engine/scene/ObjectStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace evac {

struct ObjectStore::Block {
  ObjectStore* owner;  // null once the store is gone
  Block* prev = nullptr;
  Block* next = nullptr;
  void* given = nullptr;  // chain of slots given back, through their first bytes
  uint32_t slotClass = 0;
  uint32_t slots = 0;  // slots the block holds
  uint32_t live = 0;   // slots handed out
  uint32_t fresh = 0;  // slots from here on were never handed out
  bool open = true;    // on the store's list of blocks with room
};

namespace {
// The header takes a cache line of its own, so the first slot starts on one: slots of a size
// the general heap would align to 16 bytes land on 16 bytes too.
constexpr size_t kHeaderBytes = 64;
constexpr size_t SlotBytes(size_t slotClass) { return (slotClass + 1) * ObjectStore::kGranule; }

thread_local ObjectStore mine;

// Emptied blocks kept for the next level: its objects take them before the heap is asked, so
// a reload builds in the memory the old level gave up (an aligned block freed to the heap is
// seldom aligned room again, and the old level's pages would stay resident beside new ones).
struct SpareBlocks {
  void* head = nullptr;  // chained through each block's first bytes
  ~SpareBlocks() {
    while (head) {
      void* next = *static_cast<void**>(head);
      std::free(head);
      head = next;
    }
  }
  void Put(void* block) noexcept {
    *static_cast<void**>(block) = head;
    head = block;
  }
  void* Take() noexcept {
    void* block = head;
    if (block) head = *static_cast<void**>(block);
    return block;
  }
};
thread_local SpareBlocks spares;
}  // namespace

ObjectStore& ObjectStore::Mine() { return mine; }

size_t ObjectStore::BlockCount() noexcept { return mine.blocks_; }

void ObjectStore::Link(Block& block, bool open) noexcept {
  Block*& head = open ? open_[block.slotClass] : full_[block.slotClass];
  block.open = open;
  block.prev = nullptr;
  block.next = head;
  if (head) head->prev = &block;
  head = &block;
}

void ObjectStore::Unlink(Block& block) noexcept {
  (block.prev ? block.prev->next : (block.open ? open_[block.slotClass] : full_[block.slotClass])) = block.next;
  if (block.next) block.next->prev = block.prev;
  block.prev = block.next = nullptr;
}

void* ObjectStore::Take(size_t size) {
  if (size > kLargestSlot) return ::operator new(size);
  return Mine().TakeFrom((std::max<size_t>(size, 1) + kGranule - 1) / kGranule - 1);
}

void* ObjectStore::TakeFrom(size_t slotClass) {
  static_assert(sizeof(Block) <= kHeaderBytes);
  static_assert(SlotBytes(0) >= sizeof(void*), "a given-back slot holds the chain");
  if (!open_[slotClass]) {
    void* memory = spares.Take();
    if (!memory) memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!memory) throw std::bad_alloc();
    Block* made = new (memory) Block{this};
    made->slotClass = static_cast<uint32_t>(slotClass);
    made->slots = static_cast<uint32_t>((kBlockBytes - kHeaderBytes) / SlotBytes(slotClass));
    ++blocks_;
    Link(*made, true);
  }
  Block& block = *open_[slotClass];
  void* slot;
  if (block.given) {
    slot = block.given;
    block.given = *static_cast<void**>(slot);
  } else {
    slot = reinterpret_cast<std::byte*>(&block) + kHeaderBytes + size_t{block.fresh++} * SlotBytes(slotClass);
  }
  ++block.live;
  if (!block.given && block.fresh == block.slots) {
    Unlink(block);
    Link(block, false);
  }
  return slot;
}

void ObjectStore::Give(void* slot, size_t size) noexcept {
  if (!slot) return;
  if (size > kLargestSlot) {
    ::operator delete(slot);
    return;
  }
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockBytes - 1});
  *static_cast<void**>(slot) = block->given;
  block->given = slot;
  --block->live;
  ObjectStore* store = block->owner;
  if (!store) {
    if (block->live == 0) std::free(block);
    return;
  }
  if (!block->open) {
    store->Unlink(*block);
    store->Link(*block, true);
  }
  if (block->live == 0 && (block->prev || block->next)) {
    store->Unlink(*block);
    --store->blocks_;
    block->~Block();
    spares.Put(block);
  }
}

ObjectStore::~ObjectStore() {
  for (auto* lists : {&open_, &full_})
    for (Block* head : *lists)
      for (Block* block = head; block;) {
        Block* next = block->next;
        if (block->live == 0) {
          std::free(block);
        } else {
          // Objects that outlive the thread's store (held by statics) free the block with the
          // last of them.
          block->owner = nullptr;
          block->prev = block->next = nullptr;
        }
        block = next;
      }
}

}  // namespace evac

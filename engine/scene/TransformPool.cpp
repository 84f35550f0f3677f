#include "engine/scene/TransformPool.h"

#include <cstdlib>
#include <new>

#include "engine/scene/Transform.h"

namespace evac {

struct TransformPool::Block {
  TransformPool* owner;  // null once the pool is gone
  Block* prev = nullptr;
  Block* next = nullptr;
  void* given = nullptr;  // chain of slots given back, through their first bytes
  uint32_t live = 0;      // slots handed out
  uint32_t fresh = 0;     // slots from here on were never handed out
  bool open = true;       // on the pool's list of blocks with room
};

namespace {
constexpr size_t kSlotBytes = sizeof(Transform);
// The header takes a cache line of its own, so the first slot starts on one.
constexpr size_t kHeaderBytes = 64;
constexpr uint32_t kSlots = static_cast<uint32_t>((TransformPool::kBlockBytes - kHeaderBytes) / kSlotBytes);
static_assert(kSlotBytes % alignof(Transform) == 0 && kHeaderBytes % alignof(Transform) == 0);
static_assert(kSlotBytes >= sizeof(void*), "a given-back slot holds the chain");
}  // namespace

size_t TransformPool::SlotsPerBlock() noexcept { return kSlots; }

void TransformPool::Link(Block& block, bool open) noexcept {
  Block*& head = open ? open_ : full_;
  block.open = open;
  block.prev = nullptr;
  block.next = head;
  if (head) head->prev = &block;
  head = &block;
}

void TransformPool::Unlink(Block& block) noexcept {
  (block.prev ? block.prev->next : (block.open ? open_ : full_)) = block.next;
  if (block.next) block.next->prev = block.prev;
  block.prev = block.next = nullptr;
}

void* TransformPool::Take() {
  static_assert(sizeof(Block) <= kHeaderBytes);
  if (!open_) {
    void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!memory) throw std::bad_alloc();
    Block* made = new (memory) Block{this};
    ++blocks_;
    Link(*made, true);
  }
  Block& block = *open_;
  void* slot;
  if (block.given) {
    slot = block.given;
    block.given = *static_cast<void**>(slot);
  } else {
    slot = reinterpret_cast<std::byte*>(&block) + kHeaderBytes + size_t{block.fresh++} * kSlotBytes;
  }
  ++block.live;
  if (!block.given && block.fresh == kSlots) {
    Unlink(block);
    Link(block, false);
  }
  return slot;
}

void TransformPool::Give(void* slot) noexcept {
  if (!slot) return;
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockBytes - 1});
  *static_cast<void**>(slot) = block->given;
  block->given = slot;
  --block->live;
  TransformPool* pool = block->owner;
  if (!pool) {
    if (block->live == 0) std::free(block);
    return;
  }
  if (!block->open) {
    pool->Unlink(*block);
    pool->Link(*block, true);
  }
  // An emptied block goes back to the system unless it is the last room left: a level's
  // unload returns its memory, a single death and respawn does not churn a block.
  if (block->live == 0 && (block->prev || block->next)) {
    pool->Unlink(*block);
    --pool->blocks_;
    std::free(block);
  }
}

void TransformPool::NotePinnedMove(const void* slot) noexcept {
  const auto* block = reinterpret_cast<const Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockBytes - 1});
  if (block->owner) ++block->owner->pinnedMoves_;
}

TransformPool::~TransformPool() {
  for (Block* list : {open_, full_}) {
    for (Block* block = list; block;) {
      Block* next = block->next;
      if (block->live == 0) {
        std::free(block);
      } else {
        block->owner = nullptr;
        block->prev = block->next = nullptr;
      }
      block = next;
    }
  }
}

}  // namespace evac

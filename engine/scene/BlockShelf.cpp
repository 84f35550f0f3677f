/*
 * Hands out fixed-size slots from blocks kept on two doubly linked lists, open and full. Take uses
 * the first open block, its returned slots before its fresh ones, and moves the block to the full
 * list once it has neither. Give finds the block from the slot's address and moves a full one back
 * to the open list.
 */
#include "engine/scene/BlockShelf.h"

#include <cstdlib>
#include <initializer_list>
#include <new>

namespace evac {

struct BlockShelf::Block {
  BlockShelf* owner;  // null once the shelf is gone
  Block* prev = nullptr;
  Block* next = nullptr;
  void* given = nullptr;  // chain of slots given back, through their first bytes
  uint32_t live = 0;      // slots handed out
  uint32_t fresh = 0;     // slots from here on were never handed out
  bool open = true;       // on the shelf's list of blocks with room
};

BlockShelf::Spares::~Spares() {
  while (void* block = Take()) std::free(block);
}

void BlockShelf::Spares::Put(void* block) noexcept {
  *static_cast<void**>(block) = head_;
  head_ = block;
}

void* BlockShelf::Spares::Take() noexcept {
  void* block = head_;
  if (block) head_ = *static_cast<void**>(block);
  return block;
}

// Blocks of 4096 bytes with 48-byte slots hold (4096 - 64) / 48 = 84 slots.
BlockShelf::BlockShelf(size_t slotBytes, size_t blockBytes, Spares* spares) noexcept
    : slotBytes_(static_cast<uint32_t>(slotBytes)),
      slots_(static_cast<uint32_t>((blockBytes - kHeaderBytes) / slotBytes)),
      blockBytes_(blockBytes),
      spares_(spares) {}

void BlockShelf::Link(Block& block, bool open) noexcept {
  Block*& head = open ? open_ : full_;
  block.open = open;
  block.prev = nullptr;
  block.next = head;
  if (head) head->prev = &block;
  head = &block;
}

// Reads block.open to choose which list head to patch, so it must run before Link changes that
// flag.
void BlockShelf::Unlink(Block& block) noexcept {
  (block.prev ? block.prev->next : (block.open ? open_ : full_)) = block.next;
  if (block.next) block.next->prev = block.prev;
  block.prev = block.next = nullptr;
}

void* BlockShelf::Take() {
  static_assert(sizeof(Block) <= kHeaderBytes);
  if (!open_) {
    void* memory = spares_ ? spares_->Take() : nullptr;
    if (!memory) memory = std::aligned_alloc(blockBytes_, blockBytes_);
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
    slot = reinterpret_cast<std::byte*>(&block) + kHeaderBytes + size_t{block.fresh++} * slotBytes_;
  }
  ++block.live;
  if (!block.given && block.fresh == slots_) {
    Unlink(block);
    Link(block, false);
  }
  return slot;
}

void BlockShelf::Give(void* slot, size_t blockBytes) noexcept {
  if (!slot) return;
  // Clearing the low bits gives the block's start: with 4096-byte blocks, 0x12345 becomes 0x12000.
  // The size must match the one the shelf was made with.
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{blockBytes - 1});
  *static_cast<void**>(slot) = block->given;
  block->given = slot;
  --block->live;
  BlockShelf* shelf = block->owner;
  if (!shelf) {
    if (block->live == 0) std::free(block);
    return;
  }
  if (!block->open) {
    shelf->Unlink(*block);
    shelf->Link(*block, true);
  }
  // A block without neighbours is the only open one, so it stays even when empty.
  if (block->live == 0 && (block->prev || block->next)) shelf->Emptied(*block);
}

void BlockShelf::Emptied(Block& block) noexcept {
  Unlink(block);
  --blocks_;
  // The header ends here because Put writes its chain pointer over the block's first bytes.
  block.~Block();
  if (spares_) {
    spares_->Put(&block);
  } else {
    std::free(&block);
  }
}

BlockShelf::~BlockShelf() {
  for (Block* list : {open_, full_}) {
    for (Block* block = list; block;) {
      // Read first, since the block is about to be freed or have its links cleared.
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

// A pool of slots named by generational handles (index + generation). A removed slot goes on a
// free list and is handed out again with a new generation, so a handle kept past its slot's
// removal reads as empty instead of naming whatever took the slot next.
//
// Storage. `SlotStorage::Dense` keeps the slots in one array: the quickest lookup, but growing
// moves them, so hold an index or a handle, never a reference, across anything that can add.
// `SlotStorage::Stable` keeps every slot at one address for the pool's life (for owners whose
// callbacks may add while a slot is in use).
//
// Values live as long as their slot, across reuse: removing a slot leaves its value alone so
// its buffers are reused by the next owner, who sets what it needs after Add.
//
// Generations. By default each slot counts its own: handles of one pool never name a slot of
// another pool. Pools whose handles may reach a different pool of the same kind (one object
// table per World, a handle kept from an earlier World) share one GenerationSource, which never
// hands out the same generation twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace evac {

// A handle to a slot. Generation 0 never names a live slot, so a default SlotId is empty.
struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const noexcept { return generation != 0; }
  friend bool operator==(SlotId, SlotId) = default;
};

// Hands out generations for pools that must never repeat one between them.
class GenerationSource {
 public:
  uint32_t Take() noexcept {
    // 0 is the empty handle and ~0 marks a free slot; both are skipped on wrap-around.
    if (next_ == 0 || next_ == kFree) next_ = 1;
    return next_++;
  }
  static constexpr uint32_t kFree = 0xFFFFFFFFu;

 private:
  uint32_t next_ = 1;
};

enum class SlotStorage { Dense, Stable };

template <class T, SlotStorage kStorage = SlotStorage::Dense>
class SlotPool {
 public:
  constexpr SlotPool() = default;
  constexpr explicit SlotPool(GenerationSource* generations) : generations_(generations) {}
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  // A fresh slot holding the value left by its last owner (default-made for a new slot).
  SlotId Add() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
      if (!generations_) slots_.back().generation = 1;
    }
    Slot& slot = slots_[index];
    if (generations_) slot.generation = generations_->Take();
    slot.live = true;
    ++live_;
    return SlotId{index, slot.generation};
  }
  SlotId Add(T value) {
    const SlotId id = Add();
    slots_[id.index].value = std::move(value);
    return id;
  }

  // Frees the slot; false (and nothing done) for an empty or stale handle.
  bool Remove(SlotId id) noexcept {
    if (!Contains(id)) return false;
    Slot& slot = slots_[id.index];
    if (generations_) {
      slot.generation = GenerationSource::kFree;
    } else if (++slot.generation == 0 || slot.generation == GenerationSource::kFree) {
      slot.generation = 1;
    }
    slot.live = false;
    --live_;
    free_.push_back(id.index);
    return true;
  }

  // No handle ever carries a free slot's generation, so one compare tells live from stale.
  bool Contains(SlotId id) const noexcept {
    return id.index < slots_.size() && slots_[id.index].generation == id.generation;
  }
  T* Find(SlotId id) noexcept { return Contains(id) ? &slots_[id.index].value : nullptr; }
  const T* Find(SlotId id) const noexcept { return Contains(id) ? &slots_[id.index].value : nullptr; }

  // By index, for owners that keep indices of slots they know are live.
  T& operator[](uint32_t index) noexcept { return slots_[index].value; }
  const T& operator[](uint32_t index) const noexcept { return slots_[index].value; }
  bool LiveAt(uint32_t index) const noexcept { return index < slots_.size() && slots_[index].live; }
  SlotId IdAt(uint32_t index) const noexcept { return SlotId{index, slots_[index].generation}; }

  // Room for `count` slots in all, so adding and removing up to that many allocates nothing.
  void Reserve(size_t count) {
    if constexpr (kStorage == SlotStorage::Dense) slots_.reserve(count);
    free_.reserve(count);
  }

  // Live slots.
  size_t size() const noexcept { return live_; }
  // Slots ever made, live or free (the reach of an index).
  size_t capacity() const noexcept { return slots_.size(); }

  // visit(index, value) for every live slot in index order. A slot added during the walk may
  // or may not be visited; one removed before its turn is not.
  template <class F>
  void ForEach(F&& visit) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) visit(static_cast<uint32_t>(i), slots_[i].value);
  }

 private:
  struct Slot {
    T value{};
    uint32_t generation = GenerationSource::kFree;
    bool live = false;
  };
  using Store = std::conditional_t<kStorage == SlotStorage::Dense, std::vector<Slot>, std::deque<Slot>>;

  Store slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  GenerationSource* generations_ = nullptr;
};

}  // namespace evac

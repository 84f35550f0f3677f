// An intrusive list of items walked in the order they were added, where any item may be added
// or removed at any time, also from inside a walk. Each item remembers its own position, so
// Add and Remove are constant time and allocate nothing once the list has grown.
//
// Walks. A walk visits the items listed when it began and still listed at their turn, each
// once; items added during a walk (also ones removed and added back) wait for the next walk.
// A removal leaves a hole that walks skip. Holes are closed, keeping the order, once they are
// at least half the list and nobody walks it, so removing N items costs O(N) in all.
//
// The position lives in the item; `SlotOf` finds it: `uint32_t& operator()(T&) const`. The
// default calls a hidden friend found by argument-dependent lookup:
//   friend uint32_t& StableListSlot(T& item) { return item.slot_; }
// An item in several lists keeps one position per list and gives each list its own SlotOf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace evac {

template <class T>
struct StableListHook {
  uint32_t& operator()(T& item) const { return StableListSlot(item); }
};

template <class T, class SlotOf = StableListHook<T>>
class StableList {
 public:
  // The position of an item in no list (what items initialise their position to).
  static constexpr uint32_t kNotListed = 0xFFFFFFFFu;

  explicit StableList(SlotOf slotOf = {}) : slotOf_(slotOf) {}
  StableList(const StableList&) = delete;
  StableList& operator=(const StableList&) = delete;

  // Appends `item`; false (nothing changes) when it is already listed.
  bool Add(T& item) {
    if (Contains(item)) return false;
    slotOf_(item) = static_cast<uint32_t>(items_.size());
    items_.push_back(&item);
    return true;
  }
  // False (nothing changes) when `item` is not in this list.
  bool Remove(T& item) {
    if (!Contains(item)) return false;
    uint32_t& slot = slotOf_(item);
    items_[slot] = nullptr;
    slot = kNotListed;
    ++holes_;
    if (walking_ == 0) MaybeCompact();
    return true;
  }
  bool Contains(T& item) const {
    const uint32_t slot = slotOf_(item);
    return slot < items_.size() && items_[slot] == &item;
  }
  // Room for `count` items in all (holes included), so adding up to that many allocates nothing.
  void Reserve(size_t count) { items_.reserve(count); }
  // Takes every item off at once.
  void Clear() {
    for (T* item : items_)
      if (item) slotOf_(*item) = kNotListed;
    items_.clear();
    holes_ = 0;
  }

  // visit(item) for each item, in order (see Walks above).
  template <class F>
  void ForEach(F&& visit) {
    ++walking_;
    struct EndWalk {
      StableList& list;
      ~EndWalk() {
        if (--list.walking_ == 0) list.MaybeCompact();
      }
    } end{*this};
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i)
      if (T* item = items_[i]) visit(*item);
  }

  size_t size() const noexcept { return items_.size() - holes_; }
  bool empty() const noexcept { return size() == 0; }
  // The earliest listed item, or null.
  T* front() const noexcept {
    for (T* item : items_)
      if (item) return item;
    return nullptr;
  }

  // Read-only iteration in order, skipping holes, for walks that neither add nor remove.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;
    const_iterator() = default;
    const_iterator(T* const* at, T* const* end) : at_(at), end_(end) { Skip(); }
    T* operator*() const noexcept { return *at_; }
    const_iterator& operator++() noexcept {
      ++at_;
      Skip();
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.at_ == b.at_; }

   private:
    void Skip() noexcept {
      while (at_ != end_ && !*at_) ++at_;
    }
    T* const* at_ = nullptr;
    T* const* end_ = nullptr;
  };
  const_iterator begin() const noexcept { return {items_.data(), items_.data() + items_.size()}; }
  const_iterator end() const noexcept { return {items_.data() + items_.size(), items_.data() + items_.size()}; }

 private:
  void MaybeCompact() {
    if (holes_ == 0 || holes_ * 2 < items_.size()) return;
    size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      slotOf_(*item) = static_cast<uint32_t>(out);
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = 0;
  }

  std::vector<T*> items_;
  size_t holes_ = 0;
  int walking_ = 0;
  [[no_unique_address]] SlotOf slotOf_;
};

}  // namespace evac

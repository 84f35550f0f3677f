// The list an engine system steps once per frame (animators, particle effects): enable order
// kept, removal in constant time by the slot each item remembers. An item removed while the
// list is being stepped leaves a hole (so the walk never skips or repeats anyone) and the holes
// are closed after the step; items added during a step wait for the next one. No allocation
// per frame once the list has grown.
//
// T names its slot with a hidden friend found by argument-dependent lookup:
//   friend uint32_t& SteppedListSlot(T& item) { return item.slot_; }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

template <class T>
class SteppedList {
 public:
  void Add(T& item) {
    SteppedListSlot(item) = static_cast<uint32_t>(items_.size());
    items_.push_back(&item);
  }
  // Does nothing for an item that is not in this list.
  void Remove(T& item) {
    const uint32_t slot = SteppedListSlot(item);
    if (slot >= items_.size() || items_[slot] != &item) return;
    items_[slot] = nullptr;
    ++removed_;
    if (!stepping_) Compact();
  }
  // Calls visit(item) for every item listed when the step began and still listed.
  template <class F>
  void Step(F&& visit) {
    stepping_ = true;
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i)
      if (T* item = items_[i]) visit(*item);
    stepping_ = false;
    Compact();
  }
  size_t count() const noexcept { return items_.size() - removed_; }
  // In enable order; null where an item was removed during the current step.
  const std::vector<T*>& items() const noexcept { return items_; }

 private:
  void Compact() {
    if (removed_ == 0) return;
    size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      SteppedListSlot(*item) = static_cast<uint32_t>(out);
      items_[out++] = item;
    }
    items_.resize(out);
    removed_ = 0;
  }

  std::vector<T*> items_;
  size_t removed_ = 0;
  bool stepping_ = false;
};

}  // namespace evac

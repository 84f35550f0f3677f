// An unordered list of live components of one kind (mesh renderers, sprites, lines...) that
// the platform renderer walks each frame. Add and Remove are O(1) and allocate nothing once
// the list has grown: each member remembers its own slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

template <class T>
class RenderList {
 public:
  static constexpr uint32_t kNone = 0xffffffffu;

  void Add(T& item) {
    if (item.renderSlot_ != kNone) return;
    item.renderSlot_ = static_cast<uint32_t>(items_.size());
    items_.push_back(&item);
  }
  void Remove(T& item) {
    const uint32_t slot = item.renderSlot_;
    if (slot == kNone || slot >= items_.size() || items_[slot] != &item) return;
    T* last = items_.back();
    items_[slot] = last;
    last->renderSlot_ = slot;
    items_.pop_back();
    item.renderSlot_ = kNone;
  }
  const std::vector<T*>& items() const noexcept { return items_; }
  size_t size() const noexcept { return items_.size(); }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

 private:
  std::vector<T*> items_;
};

}  // namespace evac

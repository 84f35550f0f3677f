// Ordered list of behaviours for one per-frame callback. Removal leaves a hole that is
// compacted when nobody walks the list, so callbacks may enable and disable freely.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace evac {

class CallbackList {
 public:
  explicit CallbackList(int slotIndex) : slotIndex_(slotIndex) {}

  void Add(Behaviour& b) {
    b.listSlot_[slotIndex_] = static_cast<uint32_t>(items_.size());
    items_.push_back(&b);
  }
  void Remove(Behaviour& b) {
    uint32_t& slot = b.listSlot_[slotIndex_];
    if (slot == Behaviour::kNoSlot) return;
    items_[slot] = nullptr;
    slot = Behaviour::kNoSlot;
    ++holes_;
  }
  // Calls `f` for the behaviours present when the walk began (ones added meanwhile wait for
  // the next frame).
  template <class F>
  void ForEach(F&& f) {
    ++walking_;
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i)
      if (Behaviour* b = items_[i]) f(*b);
    if (--walking_ == 0 && holes_ > 0) Compact();
  }
  size_t size() const { return items_.size() - holes_; }

 private:
  void Compact() {
    size_t out = 0;
    for (Behaviour* b : items_) {
      if (!b) continue;
      b->listSlot_[slotIndex_] = static_cast<uint32_t>(out);
      items_[out++] = b;
    }
    items_.resize(out);
    holes_ = 0;
  }

  std::vector<Behaviour*> items_;
  size_t holes_ = 0;
  int walking_ = 0;
  int slotIndex_;
};

}  // namespace evac

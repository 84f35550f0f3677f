#include "engine/physics/internal/CreationRanks.h"

#include <algorithm>

namespace evac {

void CreationRanks::Insert(int32_t slot, uint64_t order) {
  // A full list closes its holes before it grows: colliders switched off and on in play (a
  // pooled bullet) come back into their holes' room instead of onto the heap.
  if (slotOf_.size() == slotOf_.capacity() && holes_ > 0) Compact();
  // Usually the newest collider: it goes at the end. A re-enabled older one shifts the rest.
  const auto at = std::upper_bound(orderOf_.begin(), orderOf_.end(), order) - orderOf_.begin();
  slotOf_.insert(slotOf_.begin() + at, slot);
  orderOf_.insert(orderOf_.begin() + at, order);
  for (size_t r = static_cast<size_t>(at); r < slotOf_.size(); ++r)
    if (slotOf_[r] >= 0) rankOf_[static_cast<size_t>(slotOf_[r])] = static_cast<uint32_t>(r);
  hits_.resize((slotOf_.size() + 63) / 64, 0);
}

void CreationRanks::Erase(int32_t slot) {
  slotOf_[rankOf_[static_cast<size_t>(slot)]] = -1;
  if (++holes_ < 64 || holes_ * 2 < slotOf_.size()) return;
  Compact();
}

void CreationRanks::Compact() {
  size_t out = 0;
  for (size_t r = 0; r < slotOf_.size(); ++r) {
    if (slotOf_[r] < 0) continue;
    slotOf_[out] = slotOf_[r];
    orderOf_[out] = orderOf_[r];
    rankOf_[static_cast<size_t>(slotOf_[out])] = static_cast<uint32_t>(out);
    ++out;
  }
  slotOf_.resize(out);
  orderOf_.resize(out);
  holes_ = 0;
  hits_.assign((out + 63) / 64, 0);
}

}  // namespace evac

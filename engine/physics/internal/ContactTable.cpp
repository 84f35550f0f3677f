/*
 * Keeps a pair's record and the two partner links that hold its index in step: Insert adds all
 * three, Erase unlinks both sides and queues the index for reuse, so no other record moves.
 */
#include "engine/physics/internal/ContactTable.h"

namespace evac {

void ContactTable::Reserve(size_t count) {
  partners_.Reserve(count, kPartnersPerSlot);
}

uint32_t ContactTable::Insert(int32_t a, int32_t b) {
  uint32_t index;
  if (free_.empty()) {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  } else {
    index = free_.back();
    free_.pop_back();
  }
  ++live_;
  partners_.Push(a, {b, index});
  partners_.Push(b, {a, index});
  Contact& c = records_[index];
  // A reused record still carries its former pair's step and entered flag.
  c = {};
  c.key = Key(a, b);
  c.live = true;
  return index;
}

void ContactTable::Erase(uint64_t key) {
  auto drop = [&](int32_t from, int32_t slot) -> int64_t {
    const ListPool<Link>::View list = partners_.of(from);
    for (uint32_t i = 0; i < list.size(); ++i)
      if (list[i].other == slot) {
        const uint32_t contact = list[i].contact;
        partners_.SwapOut(from, i);
        return contact;
      }
    return -1;
  };
  const int32_t lo = KeyLo(key), hi = KeyHi(key);
  const int64_t contact = drop(lo, hi);
  drop(hi, lo);
  // An unlisted pair stops here, so a second Erase cannot queue an index twice.
  if (contact < 0) return;
  records_[static_cast<size_t>(contact)].live = false;
  free_.push_back(static_cast<uint32_t>(contact));
  --live_;
}

}  // namespace evac

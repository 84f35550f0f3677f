#include "engine/physics/internal/ContactTable.h"

namespace evac {

void ContactTable::Reserve(size_t count) {
  if (partners_.size() >= count) return;
  partners_.resize(count);
  // A contact or so per collider (a crowd inside its level's area), reserved with the table so
  // play does not grow them.
  records_.reserve(count);
  free_.reserve(count);
}

void ContactTable::ReserveSlot(int32_t slot) {
  // A volume in a crowd touches a few dozen others; the room stays with the slot.
  std::vector<Link>& list = partners_[static_cast<size_t>(slot)];
  if (list.capacity() < kPartnerRoom) list.reserve(kPartnerRoom);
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
  partners_[static_cast<size_t>(a)].push_back({b, index});
  partners_[static_cast<size_t>(b)].push_back({a, index});
  Contact& c = records_[index];
  c = {};
  c.key = Key(a, b);
  c.live = true;
  return index;
}

void ContactTable::Erase(uint64_t key) {
  auto drop = [](std::vector<Link>& list, int32_t slot) -> int64_t {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].other == slot) {
        const uint32_t contact = list[i].contact;
        list[i] = list.back();
        list.pop_back();
        return contact;
      }
    return -1;
  };
  const int32_t lo = KeyLo(key), hi = KeyHi(key);
  const int64_t contact = drop(partners_[static_cast<size_t>(lo)], hi);
  drop(partners_[static_cast<size_t>(hi)], lo);
  if (contact < 0) return;
  records_[static_cast<size_t>(contact)].live = false;
  free_.push_back(static_cast<uint32_t>(contact));
  --live_;
}

}  // namespace evac

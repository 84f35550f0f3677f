/*
 * Hands out slots for object handles, reusing the last freed one first. Removal moves the slot's
 * generation on, so an old id, or a second removal with it, no longer matches.
 */
#include "engine/object/Object.h"

namespace evac {

ObjectId ObjectTable::Add(Object* object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object;
  return ObjectId{index, slots_[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
  if (id.index >= slots_.size()) return;
  Slot& slot = slots_[id.index];
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  // Skip generation 0 on wrap-around: it is the empty handle.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(id.index);
}

}  // namespace evac

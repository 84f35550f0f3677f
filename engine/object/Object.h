// Base of everything a Ref<T> can point at (game objects and components), and the table
// that maps weak handles to live objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace evac {

// A weak handle: slot index plus the generation the slot had when the object was registered.
// Generation 0 never names a live object, so a default ObjectId is the empty handle.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

// Process-wide slot table behind every handle. Slots are recycled with a bumped generation,
// so stale handles read as empty instead of pointing at a newer object.
class ObjectTable {
 public:
  static ObjectId Add(Object* object);
  static void Remove(ObjectId id);
  static Object* Find(ObjectId id) noexcept {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  static size_t LiveCount() noexcept { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
};

class Object {
 public:
  Object() : id_(ObjectTable::Add(this)) {}
  virtual ~Object() { ObjectTable::Remove(id_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const noexcept { return id_; }

 private:
  ObjectId id_;
};

}  // namespace evac

// Base of everything a Ref<T> can point at (game objects and components), and the table
// that maps weak handles to live objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/containers/SlotPool.h"

namespace evac {

// A weak handle: slot index plus the generation the slot had when the object was registered.
// Generation 0 never names a live object, so a default ObjectId is the empty handle.
using ObjectId = SlotId;

class Object;

// The slot table behind every handle, one per World (the World owns it and makes it current
// for its life). Handles resolve through the current table, as Time and Random read the current
// World. Slots are recycled with a new generation, and generations never repeat between
// tables, so a stale handle, or one kept from an earlier World, reads as empty instead of
// pointing at a newer object.
class ObjectTable {
 public:
  ObjectTable() : slots_(&generations_) {}
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The table new objects join and handles resolve through; null when no World exists.
  static ObjectTable* Current() noexcept { return current_; }
  // Returns the table that was current before.
  static ObjectTable* MakeCurrent(ObjectTable* table) noexcept {
    ObjectTable* was = current_;
    current_ = table;
    return was;
  }

  static Object* Find(ObjectId id) noexcept {
    const ObjectTable* table = current_;
    if (!table) return nullptr;
    Object* const* object = table->slots_.Find(id);
    return object ? *object : nullptr;
  }
  // Objects registered in the current table.
  static size_t LiveCount() noexcept { return current_ ? current_->slots_.size() : 0; }

 private:
  friend class Object;
  ObjectId Add(Object* object) { return slots_.Add(object); }
  void Remove(ObjectId id) noexcept {
    if (Object** slot = slots_.Find(id)) *slot = nullptr;
    slots_.Remove(id);
  }

  SlotPool<Object*> slots_;
  static inline ObjectTable* current_ = nullptr;
  static inline GenerationSource generations_;
};

class Object {
 public:
  // An object made while no World exists has no table and an empty id: handles to it read
  // as null.
  Object() : table_(ObjectTable::Current()), id_(table_ ? table_->Add(this) : ObjectId{}) {}
  // Leaves the table it joined, current or not.
  virtual ~Object() {
    if (table_) table_->Remove(id_);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const noexcept { return id_; }

 private:
  ObjectTable* table_;
  ObjectId id_;
};

}  // namespace evac

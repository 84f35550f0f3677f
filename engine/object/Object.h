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
  constexpr ObjectTable() : slots_(&generations_) {}
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The table new objects join and handles resolve through; null when no World exists.
  static ObjectTable* Current() noexcept { return current_ == &none_ ? nullptr : current_; }
  // Returns the table that was current before (null for none).
  static ObjectTable* MakeCurrent(ObjectTable* table) noexcept {
    ObjectTable* was = Current();
    current_ = table ? table : &none_;
    return was;
  }

  // With no World the empty table stands in, so a lookup never tests for a table.
  static Object* Find(ObjectId id) noexcept {
    Object* const* object = current_->slots_.Find(id);
    return object ? *object : nullptr;
  }
  // Objects registered in the current table.
  static size_t LiveCount() noexcept { return current_->slots_.size(); }

 private:
  friend class Object;
  ObjectId Add(Object* object) { return slots_.Add(object); }
  void Remove(ObjectId id) noexcept {
    if (Object** slot = slots_.Find(id)) *slot = nullptr;
    slots_.Remove(id);
  }

  SlotPool<Object*> slots_;
  static GenerationSource generations_;
  static ObjectTable none_;  // never holds an object
  static ObjectTable* current_;
};

inline constinit GenerationSource ObjectTable::generations_;
inline constinit ObjectTable ObjectTable::none_;
inline constinit ObjectTable* ObjectTable::current_ = &ObjectTable::none_;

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

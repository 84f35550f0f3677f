// Base of everything a Ref<T> can point at (game objects and components), and the table
// that maps weak handles to live objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
//
// The slots live in fixed chunks that never move, so the table grows by one chunk at a time:
// a level of a quarter of a million objects and components costs its slots and at most one
// part-filled chunk, never a doubled array or the copy made while doubling. Free slots are
// chained through the slots themselves.
//
// An object does not point at its table: its handle names it, since only the table that
// handed out a generation can hold it. A handful of tables live at once (one per World).
class ObjectTable {
 public:
  ObjectTable() noexcept : nextLive_(firstLive_) { firstLive_ = this; }
  ~ObjectTable() {
    for (ObjectTable** link = &firstLive_; *link; link = &(*link)->nextLive_)
      if (*link == this) {
        *link = nextLive_;
        break;
      }
  }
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
  static Object* Find(ObjectId id) noexcept { return current_->At(id); }
  // Objects registered in the current table.
  static size_t LiveCount() noexcept { return current_->live_; }
  // Slots the current table has made room for, live or free (a whole number of chunks).
  static size_t SlotCapacity() noexcept { return current_->chunks_.size() * kChunkSlots; }

  // Makes sure `slots` more handles can be handed out without the table growing (a level
  // leaves room for the handles play asks for the first time).
  static void LeaveRoom(size_t slots) {
    ObjectTable& t = *current_;
    if (&t == &none_) return;
    while (t.chunks_.size() * kChunkSlots - t.live_ < slots) t.chunks_.push_back(std::make_unique<Slot[]>(kChunkSlots));
    // The list of chunks too, so a table that outgrows its room in play adds a chunk and no more.
    t.chunks_.reserve(2 * t.chunks_.size());
  }

  static constexpr uint32_t kChunkBits = 12;
  static constexpr uint32_t kChunkSlots = 1u << kChunkBits;  // 48 KB of slots per chunk

 private:
  friend class Object;
  struct NoneTag {};
  constexpr explicit ObjectTable(NoneTag) noexcept {}

  // Objects join the current table; with none they get the empty handle.
  static ObjectId Join(Object* object) { return current_ == &none_ ? ObjectId{} : current_->Add(object); }
  // Leaves whichever table holds the handle, current or not.
  static void Leave(ObjectId id) noexcept {
    if (!id) return;
    if (current_->At(id)) {
      current_->Remove(id);
      return;
    }
    for (ObjectTable* table = firstLive_; table; table = table->nextLive_)
      if (table->At(id)) {
        table->Remove(id);
        return;
      }
  }

  // Twelve bytes: a free slot's generation is one no handle carries, so its pointer's place
  // holds the free chain instead.
#pragma pack(push, 4)
  struct Slot {
    union {
      Object* object;     // while live
      uint32_t nextFree;  // while free: the next free slot, kNoSlot at the chain's end
    };
    uint32_t generation;  // GenerationSource::kFree while the slot is free
  };
#pragma pack(pop)
  static_assert(sizeof(Slot) == 12);
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

  Object* At(ObjectId id) const noexcept {
    if (id.index >= reach_) return nullptr;
    const Slot& slot = chunks_[id.index >> kChunkBits][id.index & (kChunkSlots - 1)];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  Slot& SlotAt(uint32_t index) noexcept { return chunks_[index >> kChunkBits][index & (kChunkSlots - 1)]; }

  ObjectId Add(Object* object) {
    uint32_t index = freeHead_;
    if (index != kNoSlot) {
      freeHead_ = SlotAt(index).nextFree;
    } else {
      if (reach_ == chunks_.size() * kChunkSlots) chunks_.push_back(std::make_unique<Slot[]>(kChunkSlots));
      index = reach_++;
    }
    Slot& slot = SlotAt(index);
    slot.object = object;
    slot.generation = generations_.Take();
    ++live_;
    return ObjectId{index, slot.generation};
  }
  void Remove(ObjectId id) noexcept {
    if (!At(id)) return;
    Slot& slot = SlotAt(id.index);
    slot.generation = GenerationSource::kFree;
    slot.nextFree = freeHead_;
    freeHead_ = id.index;
    --live_;
  }

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  uint32_t reach_ = 0;  // slots ever handed out
  uint32_t freeHead_ = kNoSlot;
  size_t live_ = 0;
  ObjectTable* nextLive_ = nullptr;
  static ObjectTable* firstLive_;
  static GenerationSource generations_;
  static ObjectTable none_;  // never holds an object
  static ObjectTable* current_;
};

inline constinit GenerationSource ObjectTable::generations_;
inline constinit ObjectTable ObjectTable::none_{ObjectTable::NoneTag{}};
inline constinit ObjectTable* ObjectTable::firstLive_ = nullptr;
inline constinit ObjectTable* ObjectTable::current_ = &ObjectTable::none_;

class Object {
 public:
  // An object made while no World exists has no table and an empty id: handles to it read
  // as null.
  Object() noexcept : id_{ObjectTable::Current() ? 0u : kNoTable, 0} {}
  // Leaves the table it joined, current or not.
  virtual ~Object() { ObjectTable::Leave(id_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // An object takes its slot in the table when its handle is first asked for: most parts of a
  // horde (transforms, renderers, colliders) are never named by a handle and never pay for one.
  ObjectId id() const {
    if (!id_ && id_.index == 0) id_ = ObjectTable::Join(const_cast<Object*>(this));
    return id_.generation ? id_ : ObjectId{};
  }

 private:
  // The index an object made with no World keeps: it never joins a table.
  static constexpr uint32_t kNoTable = 0xFFFFFFFFu;
  mutable ObjectId id_;
};

}  // namespace evac

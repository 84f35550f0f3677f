// The trigger contacts: one record per pair of colliders that overlap (or did at the last
// step), in a dense array so the step's sweep for pairs gone apart reads one array, and on each
// side a short list of its partners (a volume has a handful, so a short scan beats hashing the
// pair). Freed records are reused; nothing here allocates once the lists have grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/internal/ListPool.h"

namespace evac {

class ContactTable {
 public:
  struct Contact {
    uint64_t key = 0;  // the pair's slots, lower one in the high half
    uint32_t lastStep = 0;
    bool entered = false;  // the enter went out (or nobody listened): stays and the exit may follow
    bool live = false;     // false while the record waits for reuse
  };
  // A contact seen from one side.
  struct Link {
    int32_t other;
    uint32_t contact;  // index in the records
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  static uint64_t Key(int32_t a, int32_t b) {
    const uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
  }
  static int32_t KeyLo(uint64_t k) { return static_cast<int32_t>(k >> 32); }
  static int32_t KeyHi(uint64_t k) { return static_cast<int32_t>(k & 0xffffffffu); }

  // Partner lists for slots below `count`.
  void Reserve(size_t count);
  // Records for a contact or so per collider of a table of `slots` (a crowd inside its level's
  // area), so play does not grow them.
  void LeaveRoom(size_t slots) {
    records_.reserve(slots);
    free_.reserve(slots);
  }

  // A new live record for the pair (which has none), listed on both sides.
  uint32_t Insert(int32_t a, int32_t b);
  // Drops the pair's record, if any.
  void Erase(uint64_t key);

  Contact& at(uint32_t index) { return records_[index]; }
  const Contact& at(uint32_t index) const { return records_[index]; }
  // Records, live or waiting for reuse; indexes stay valid while nothing is inserted.
  size_t recordCount() const noexcept { return records_.size(); }
  size_t liveCount() const noexcept { return live_; }
  // Valid until the next Insert.
  ListPool<Link>::View partners(int32_t slot) const { return partners_.of(slot); }

  // The index of the pair's live record, or kNone. Reads the near side's list (the one the
  // caller keeps warm) unless it is much the longer, so a crowded trigger (a zone full of
  // zombies) costs its visitors little.
  uint32_t IndexOf(int32_t nearSide, int32_t farSide) const {
    const ListPool<Link>::View ln = partners_.of(nearSide);
    const ListPool<Link>::View lf = partners_.of(farSide);
    const bool useNear = ln.size() <= lf.size() + kCrowd;
    const int32_t other = useNear ? farSide : nearSide;
    for (const Link& l : useNear ? ln : lf)
      if (l.other == other) return l.contact;
    return kNone;
  }
  // Starts fetching the slot's partner list (a block of its own) ahead of IndexOf.
  void Prefetch(int32_t slot) const { __builtin_prefetch(partners_.of(slot).begin()); }

 private:
  static constexpr size_t kPartnersPerSlot = 6;  // list entries per slot: lists at least half full
  static constexpr size_t kCrowd = 16;        // links more than the far side's that make a list a crowd

  std::vector<Contact> records_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  ListPool<Link> partners_;  // by slot: both sides list each contact
};

}  // namespace evac

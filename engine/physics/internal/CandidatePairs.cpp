#include "engine/physics/internal/CandidatePairs.h"

#include <algorithm>

namespace evac {

void CandidatePairs::Reserve(size_t count) {
  if (runs_.size() >= count) return;
  runs_.resize(count);
  margins_.resize(count);
  order_.reserve(count);
  if (pool_.size() < kPoolPerSlot * count) pool_.resize(kPoolPerSlot * count);
}

void CandidatePairs::Push(int32_t slot, Entry e) {
  Run& run = runs_[static_cast<size_t>(slot)];
  if (run.count == run.room) {
    const uint32_t room = std::max(kListRoom, run.room * 2);
    if (poolUsed_ + room > pool_.size()) {
      Compact();
      // Past the room the table was sized for: the pool grows, once, to twice what it holds.
      if (poolUsed_ + room > pool_.size()) pool_.resize(2 * (poolUsed_ + room));
    }
    std::copy_n(pool_.data() + run.start, run.count, pool_.data() + poolUsed_);
    run.start = static_cast<uint32_t>(poolUsed_);
    run.room = room;
    poolUsed_ += room;
  }
  pool_[run.start + run.count++] = e;
}

void CandidatePairs::Compact() {
  order_.clear();
  for (size_t slot = 0; slot < runs_.size(); ++slot) {
    Run& run = runs_[slot];
    if (run.count == 0) run.room = 0;  // an empty list gets a new run when next used
    if (run.room != 0) order_.push_back(static_cast<int32_t>(slot));
  }
  // In pool order, each run moves down to where the previous one ends.
  std::sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) {
    return runs_[static_cast<size_t>(a)].start < runs_[static_cast<size_t>(b)].start;
  });
  size_t at = 0;
  for (int32_t slot : order_) {
    Run& run = runs_[static_cast<size_t>(slot)];
    std::copy_n(pool_.data() + run.start, run.count, pool_.data() + at);
    run.start = static_cast<uint32_t>(at);
    at += run.room;
  }
  poolUsed_ = at;
}

void CandidatePairs::Link(int32_t a, int32_t b) {
  const uint32_t inA = runs_[static_cast<size_t>(a)].count, inB = runs_[static_cast<size_t>(b)].count;
  Push(a, {b, inB});
  Push(b, {a, inA});
}

void CandidatePairs::Drop(int32_t slot) {
  Run& own = runs_[static_cast<size_t>(slot)];
  for (uint32_t i = 0; i < own.count; ++i) {
    // The other side's last entry fills the gap; its own partner learns where it went. That
    // entry is never one of this slot's (a pair is listed once), unless it is the one leaving.
    const Entry e = At(slot)[i];
    Run& theirs = runs_[static_cast<size_t>(e.other)];
    Entry* list = At(e.other);
    const Entry last = list[--theirs.count];
    if (e.back == theirs.count) continue;
    list[e.back] = last;
    At(last.other)[last.back].back = e.back;
  }
  own.count = 0;
  margins_[static_cast<size_t>(slot)].valid = false;
}

void CandidatePairs::InvalidateAll() {
  for (Margin& m : margins_) m.valid = false;
}

}  // namespace evac

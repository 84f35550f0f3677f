#include "engine/physics/internal/CandidatePairs.h"

namespace evac {

void CandidatePairs::Reserve(size_t count) {
  if (margins_.size() >= count) return;
  margins_.resize(count);
  lists_.Reserve(count, kPoolPerSlot);
}

void CandidatePairs::Link(int32_t a, int32_t b) {
  const uint32_t inA = lists_.size(a), inB = lists_.size(b);
  lists_.Push(a, {b, inB, 0});
  lists_.Push(b, {a, inA, 0});
}

void CandidatePairs::Drop(int32_t slot) {
  const ListPool<Entry>::View own = lists_.of(slot);
  for (const Entry& e : own) {
    // The other side's last entry fills the gap; its own partner learns where it went. That
    // entry is never one of this slot's (a pair is listed once), unless it is the one leaving.
    const ListPool<Entry>::View theirs = lists_.of(e.other);
    const Entry last = theirs[theirs.size() - 1];
    lists_.SwapOut(e.other, e.back);
    if (e.back == theirs.size() - 1) continue;
    lists_.of(last.other)[last.back].back = e.back;
  }
  lists_.Clear(slot);
  margins_[static_cast<size_t>(slot)].valid = false;
}

void CandidatePairs::InvalidateAll() {
  for (Margin& m : margins_) m.valid = false;
}

}  // namespace evac

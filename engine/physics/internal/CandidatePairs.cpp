#include "engine/physics/internal/CandidatePairs.h"

namespace evac {

void CandidatePairs::Reserve(size_t count) {
  if (lists_.size() >= count) return;
  lists_.resize(count);
  margins_.resize(count);
}

void CandidatePairs::ReserveSlot(int32_t slot) {
  std::vector<Entry>& list = lists_[static_cast<size_t>(slot)];
  if (list.capacity() < kListRoom) list.reserve(kListRoom);
}

void CandidatePairs::Link(int32_t a, int32_t b) {
  std::vector<Entry>& la = lists_[static_cast<size_t>(a)];
  std::vector<Entry>& lb = lists_[static_cast<size_t>(b)];
  la.push_back({b, static_cast<uint32_t>(lb.size())});
  lb.push_back({a, static_cast<uint32_t>(la.size() - 1)});
}

void CandidatePairs::Drop(int32_t slot) {
  std::vector<Entry>& own = lists_[static_cast<size_t>(slot)];
  for (const Entry& e : own) {
    // The other side's last entry fills the gap; its own partner learns where it went. That
    // entry is never one of this slot's (a pair is listed once), unless it is the one leaving.
    std::vector<Entry>& theirs = lists_[static_cast<size_t>(e.other)];
    const Entry last = theirs.back();
    theirs.pop_back();
    if (e.back == theirs.size()) continue;
    theirs[e.back] = last;
    lists_[static_cast<size_t>(last.other)][last.back].back = e.back;
  }
  own.clear();
  margins_[static_cast<size_t>(slot)].valid = false;
}

void CandidatePairs::InvalidateAll() {
  for (Margin& m : margins_) m.valid = false;
}

}  // namespace evac

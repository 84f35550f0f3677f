#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "engine/routine/RoutineReserve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Guard.h"

namespace evac {
namespace {
// Frame times are sums of frame lengths; a wait of exactly k frames must not slip a frame
// on the last bit of rounding.
constexpr double kWakeTolerance = 1e-6;

struct LaterWake {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.wake > b.wake;
  }
};
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  entries_.ForEach([](uint32_t, Entry& e) {
    if (e.handle) e.handle.destroy();
  });
}

uint32_t RoutineScheduler::Allocate(Behaviour& owner, Routine::Handle handle, uint32_t parent) {
  const uint32_t slot = entries_.Add().index;
  Entry& e = entries_[slot];
  e.handle = handle;
  e.owner = &owner;
  e.parent = parent;
  e.parentGeneration = parent == kNone ? 0 : GenerationOf(parent);
  e.child = kNone;
  e.running = false;
  e.stopRequested = false;
  e.prevOwned = kNone;
  e.nextOwned = owner.firstRoutine_;
  if (e.nextOwned != kNone) entries_[e.nextOwned].prevOwned = slot;
  owner.firstRoutine_ = slot;
  return slot;
}

void RoutineScheduler::Release(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.handle) e.handle.destroy();
  e.handle = {};
  if (e.parent != kNone && Valid(e.parent, e.parentGeneration) && entries_[e.parent].child == slot)
    entries_[e.parent].child = kNone;
  if (e.owner) Unchain(slot);
  e.owner = nullptr;
  e.parent = kNone;
  e.child = kNone;
  entries_.Remove(entries_.IdAt(slot));
}

void RoutineScheduler::Unchain(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.prevOwned != kNone) {
    entries_[e.prevOwned].nextOwned = e.nextOwned;
  } else {
    e.owner->firstRoutine_ = e.nextOwned;
  }
  if (e.nextOwned != kNone) entries_[e.nextOwned].prevOwned = e.prevOwned;
  e.prevOwned = kNone;
  e.nextOwned = kNone;
}

void RoutineScheduler::Kill(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.handle) return;
  // The awaited child goes first: it must not resume a parent that is gone.
  if (e.child != kNone) {
    const uint32_t child = std::exchange(e.child, kNone);
    Kill(child);
  }
  Entry& self = entries_[slot];
  if (self.running) {
    // Destroying a coroutine frame from inside itself is undefined; finish after it suspends.
    self.stopRequested = true;
    return;
  }
  Release(slot);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, const Clock& now) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  uint32_t slot = Allocate(owner, handle, kNone);
  const uint32_t generation = GenerationOf(slot);
  Step(slot, now);
  if (!Valid(slot, generation)) return {};
  return RoutineHandle{slot, generation};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle || !Valid(handle.slot, handle.generation)) return;
  Kill(handle.slot);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
  // Killing unchains the slot, and may unchain its child too (or, through a frame's
  // destructors, anything else), so the walk restarts at the head after each kill. A routine
  // that is running only marks itself stopped and stays chained: it is stepped over.
  uint32_t slot = owner.firstRoutine_;
  while (slot != kNone) {
    if (entries_[slot].stopRequested) {
      slot = entries_[slot].nextOwned;
      continue;
    }
    Kill(slot);
    slot = owner.firstRoutine_;
  }
}

void RoutineScheduler::Step(uint32_t slot, const Clock& now) {
  Entry* e = &entries_[slot];
  Routine::Handle handle = e->handle;
  Behaviour* owner = e->owner;
  handle.promise().wait = WaitKind::None;
  e->running = true;
  handle.resume();
  e = &entries_[slot];  // resuming may have started routines and grown the table
  e->running = false;

  if (e->stopRequested) {
    Release(slot);
    return;
  }
  if (handle.done()) {
    const uint32_t parent = e->parent;
    const bool hasParent = parent != kNone && Valid(parent, e->parentGeneration);
    std::exception_ptr failure = handle.promise().exception;
    if (failure && hasParent) {
      entries_[parent].handle.promise().childException = failure;  // rethrown where it awaited
    } else if (failure) {
      // A missing reference ends the routine quietly; anything else is a bug.
      Guarded(owner, "routine", [&] { std::rethrow_exception(failure); });
    }
    Release(slot);
    if (hasParent) Step(parent, now);
    return;
  }
  Schedule(slot, now);
}

void RoutineScheduler::Schedule(uint32_t slot, const Clock& now) {
  Entry& e = entries_[slot];
  auto& promise = e.handle.promise();
  switch (promise.wait) {
    case WaitKind::Child: {
      Routine::Handle child = std::exchange(promise.child, {});
      uint32_t childSlot = Allocate(*e.owner, child, slot);  // may grow the table: `e` is stale
      entries_[slot].child = childSlot;
      Step(childSlot, now);
      return;
    }
    case WaitKind::ScaledSeconds:
      PushTimer(scaledTimers_, Timer{now.scaled + promise.seconds, now.frame, slot, GenerationOf(slot)});
      return;
    case WaitKind::RealtimeSeconds:
      PushTimer(realTimers_, Timer{now.realtime + promise.seconds, now.frame, slot, GenerationOf(slot)});
      return;
    case WaitKind::None:  // a co_await of something that is not a wait: treat as one frame
    case WaitKind::NextFrame:
      nextFrame_.push_back(Waiter{slot, GenerationOf(slot), now.frame});
      return;
  }
}

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, Timer timer) {
  heap.push_back(timer);
  std::push_heap(heap.begin(), heap.end(), LaterWake{});
}

void RoutineScheduler::DrainTimers(std::vector<Timer>& heap, double now, const Clock& clock) {
  while (!heap.empty() && heap.front().wake <= now + kWakeTolerance) {
    std::pop_heap(heap.begin(), heap.end(), LaterWake{});
    Timer timer = heap.back();
    heap.pop_back();
    if (!Valid(timer.slot, timer.generation)) continue;
    if (timer.frame >= clock.frame) {
      deferred_.push_back(timer);
      continue;
    }
    Step(timer.slot, clock);
  }
  for (const Timer& t : deferred_) PushTimer(heap, t);
  deferred_.clear();
}

void RoutineScheduler::Reserve(size_t count) {
  // Play's routines wait for game time or the next frame; real-time waits belong to menus, and
  // timers deferred past their own frame are a handful at most.
  entries_.Reserve(count);
  scaledTimers_.reserve(count);
  nextFrame_.reserve(count);
  resuming_.reserve(count);
}

void RoutineScheduler::ResumeDue(const Clock& now) {
  if (reserveVersion_ != detail::RoutineReserveVersion()) {
    reserveVersion_ = detail::RoutineReserveVersion();
    Reserve(entries_.size() + detail::ReservedRoutineFrames());
  }
  // Routines that ask for the next frame while this phase runs wait for the next phase.
  resuming_.swap(nextFrame_);
  for (const Waiter& w : resuming_) {
    if (!Valid(w.slot, w.generation)) continue;
    if (w.frame >= now.frame) {
      nextFrame_.push_back(w);
      continue;
    }
    Step(w.slot, now);
  }
  resuming_.clear();
  DrainTimers(scaledTimers_, now.scaled, now);
  DrainTimers(realTimers_, now.realtime, now);
}

}  // namespace evac

// Keeps the started routines and resumes them in the routine phase of the frame. Timer waits
// sit in min-heaps, so routines that are waiting cost nothing per frame until they wake.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/containers/SlotPool.h"
#include "engine/routine/Routine.h"

namespace evac {

class Behaviour;

class RoutineScheduler {
 public:
  struct Clock {
    double scaled = 0;   // Time::time
    double realtime = 0; // Time::unscaledTime
    int64_t frame = 0;   // Time::frameCount
  };

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine, const Clock& now);
  void Stop(RoutineHandle handle);
  void StopAll(Behaviour& owner);
  // Resumes every routine whose wait is over by `now`. First sizes the lists to the routines
  // that can be live at once when the frames the RoutineReserves hold have changed.
  void ResumeDue(const Clock& now);
  // Room for `count` routines live at once, so starting them and their waits for game time or
  // the next frame allocates nothing.
  void Reserve(size_t count);
  size_t liveCount() const noexcept { return entries_.size(); }

 private:
  static constexpr uint32_t kNone = 0xffffffffu;
  struct Entry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    uint32_t parent = kNone;  // routine waiting for this one to end
    uint32_t parentGeneration = 0;
    uint32_t child = kNone;   // routine this one waits for
    // The owner's routines are chained through their slots, so starting one never allocates.
    uint32_t prevOwned = kNone;
    uint32_t nextOwned = kNone;
    bool running = false;
    bool stopRequested = false;
  };
  struct Timer {
    double wake;
    int64_t frame;  // the frame the wait began in; a wait never ends in that frame
    uint32_t slot;
    uint32_t generation;
  };
  struct Waiter {
    uint32_t slot;
    uint32_t generation;
    int64_t frame;  // the frame the wait began in
  };

  uint32_t Allocate(Behaviour& owner, Routine::Handle handle, uint32_t parent);
  void Release(uint32_t slot);
  void Unchain(uint32_t slot);
  void Kill(uint32_t slot);
  bool Valid(uint32_t slot, uint32_t generation) const {
    return entries_.Contains(SlotId{slot, generation}) && entries_[slot].handle;
  }
  uint32_t GenerationOf(uint32_t slot) const { return entries_.IdAt(slot).generation; }
  void Step(uint32_t slot, const Clock& now);
  void Schedule(uint32_t slot, const Clock& now);
  static void PushTimer(std::vector<Timer>& heap, Timer timer);
  void DrainTimers(std::vector<Timer>& heap, double now, const Clock& clock);

  // Dense: resuming a routine may start others and grow the pool, so the code holds slots,
  // never references, across a resume.
  SlotPool<Entry> entries_;
  std::vector<Timer> scaledTimers_;
  std::vector<Timer> realTimers_;
  std::vector<Waiter> nextFrame_;
  std::vector<Waiter> resuming_;
  std::vector<Timer> deferred_;
  uint32_t reserveVersion_ = 0;
};

}  // namespace evac

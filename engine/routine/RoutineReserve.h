// Keeps coroutine frames ready for the routines an object starts during play (a hit's blink, a
// health bar's timer), so starting them never asks the heap. Each reserve adds its count of
// frames of one size class to what the others hold, for as long as it lives; frames are made
// when it takes hold (at load) and kept.
//
//   RoutineReserve blinks_;
//   void Awake() override { blinks_.Hold(Blink(), 2); }  // the sample is made and never run
#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"

namespace evac {

class RoutineReserve {
 public:
  RoutineReserve() = default;
  RoutineReserve(const RoutineReserve&) = delete;
  RoutineReserve& operator=(const RoutineReserve&) = delete;
  ~RoutineReserve() { Release(); }

  // Holds `count` frames of the sample's size class (replacing what this held before). The
  // sample routine is destroyed without running.
  void Hold(Routine sample, uint32_t count);
  void Release() noexcept;

 private:
  uint32_t count_ = 0;
  uint8_t frameClass_ = detail::kUnpooledFrame;
};

namespace detail {
// Frames held by every live RoutineReserve of this thread, and a count that changes whenever
// that total grows, so a scheduler can size its lists to it once per change.
std::size_t ReservedRoutineFrames() noexcept;
uint32_t RoutineReserveVersion() noexcept;
// Frames this thread ever made (pooled ones, free or in use), for tests and probes.
std::size_t MadeRoutineFrames() noexcept;
}  // namespace detail

}  // namespace evac

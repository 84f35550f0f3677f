// Counts heap allocations made through the global operator new in the bench executable, so a
// benchmark can report how many allocations a steady frame makes (the target is zero).
#pragma once

#include <cstdint>

namespace evac::bench {

// Allocations since the program started (relaxed; the benches are single-threaded).
uint64_t AllocationCount() noexcept;

// While on, every allocation also prints its call stack to stderr, so a frame that should not
// allocate can say where it does. Off unless a bench switches it on (the arena does when
// EVAC_TRACE_ALLOCATIONS is set).
void TraceAllocations(bool on) noexcept;

}  // namespace evac::bench

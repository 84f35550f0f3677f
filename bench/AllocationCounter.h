// Counts heap allocations made through the global operator new in the bench executable, so a
// benchmark can report how many allocations a steady frame makes (the target is zero).
#pragma once

#include <cstdint>

namespace evac::bench {

// Allocations since the program started (relaxed; the benches are single-threaded).
uint64_t AllocationCount() noexcept;

}  // namespace evac::bench

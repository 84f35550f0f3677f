#include "engine/scene/WorldEvent.h"

#include <atomic>

namespace evac::detail {

uint32_t NextWorldEventSlot() noexcept {
  // Facades are made during static initialisation, before main: the counter is constant
  // initialised, so its order against them does not matter. It names slots, it holds no run.
  static constinit std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace evac::detail

/*
 * Replaces the global operator new and delete so that allocations through them can be counted and,
 * on request, traced. The new forms funnel into Allocate or AllocateAligned, which bump the
 * counter, call Trace and then take memory from the C heap; the delete forms hand it back with
 * free. Counter and switch are shared by all threads.
 */
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<bool> tracing{false};
// Kept per thread, so one thread printing a trace does not silence another.
thread_local bool insideTrace = false;

// backtrace() may allocate the first time it runs (it loads the unwinder); the guard keeps
// that from recursing.
void Trace(std::size_t size) {
  if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
  insideTrace = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  char line[64];
  const int len = __builtin_snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
  // The line is built on the stack and written straight to descriptor 2, avoiding stream code that
  // might allocate.
  if (len > 0) (void)!write(2, line, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames, n, 2);
  insideTrace = false;
}

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace(size);
  // malloc(0) may return null, which would be mistaken for running out of memory.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Trace(size);
  const std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become (100 + 63)
  // / 64 * 64 = 128, and 0 bytes become 64.
  const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace evac::bench {
uint64_t AllocationCount() noexcept { return allocations.load(std::memory_order_relaxed); }
void TraceAllocations(bool on) noexcept { tracing.store(on, std::memory_order_relaxed); }
}  // namespace evac::bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The nothrow forms report failure as null, so the bad_alloc is caught here; the attempt has still
// been counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
// free accepts memory from both malloc and aligned_alloc, so every delete form can ignore its size
// and alignment. Changing the allocator above means changing all of these too.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

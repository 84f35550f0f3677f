// Coroutine frames of routines, recycled by size class. Routines live on the main thread, but
// the lists are per thread so tests that run worlds on other threads stay correct.
#include <array>
#include <cstddef>
#include <new>

#include "engine/routine/Routine.h"

namespace evac::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are recycled; larger ones are rare

struct FreeFrame {
  FreeFrame* next;
};

struct FrameLists {
  std::array<FreeFrame*, kClasses> heads{};
  ~FrameLists() {
    for (FreeFrame* head : heads) {
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
};

thread_local FrameLists lists;

constexpr std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* frame = lists.heads[c]) {
    lists.heads[c] = frame->next;
    return frame;
  }
  return ::operator new((c + 1) * kGranule);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* node = static_cast<FreeFrame*>(frame);
  node->next = lists.heads[c];
  lists.heads[c] = node;
}

}  // namespace evac::detail

// Coroutine frames of routines, recycled by size class. Routines live on the main thread, but
// the lists are per thread so tests that run worlds on other threads stay correct. Frames are
// made in blocks (what the reserves hold at load; on first use, half as many again as the
// class has), so a crowd's growing peak asks the heap a few times, not once per frame made.
#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineReserve.h"

namespace evac::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are recycled; larger ones are rare
static_assert(kClasses < kUnpooledFrame);

struct FreeFrame {
  FreeFrame* next;
};

// Blocks of frames are never returned; they go when the thread ends.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Block {
  Block* next;
};

struct FrameLists {
  Block* blocks = nullptr;
  std::array<FreeFrame*, kClasses> heads{};
  std::array<std::size_t, kClasses> made{};      // frames of the class alive, free or in use
  std::array<std::size_t, kClasses> reserved{};  // frames the live reserves hold
  std::size_t reservedTotal = 0;
  uint32_t version = 0;
  uint8_t lastClass = kUnpooledFrame;
  ~FrameLists() {
    while (blocks) {
      Block* next = blocks->next;
      ::operator delete(blocks);
      blocks = next;
    }
  }
};

thread_local FrameLists lists;

constexpr std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

constexpr std::size_t kFirstUseBlock = 4;  // [Limit: >= 1] frames made at least when a class runs dry

// Adds `count` free frames of class c in one block.
void Grow(std::size_t c, std::size_t count) {
  const std::size_t frameSize = (c + 1) * kGranule;
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + count * frameSize));
  block->next = lists.blocks;
  lists.blocks = block;
  auto* bytes = reinterpret_cast<std::byte*>(block + 1);
  for (std::size_t i = count; i-- > 0;) {
    auto* node = reinterpret_cast<FreeFrame*>(bytes + i * frameSize);
    node->next = lists.heads[c];
    lists.heads[c] = node;
  }
  lists.made[c] += count;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    lists.lastClass = kUnpooledFrame;
    return ::operator new(size);
  }
  lists.lastClass = static_cast<uint8_t>(c);
  if (!lists.heads[c]) Grow(c, std::max(kFirstUseBlock, lists.made[c] / 2));
  FreeFrame* frame = lists.heads[c];
  lists.heads[c] = frame->next;
  return frame;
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

uint8_t LastRoutineFrameClass() noexcept { return lists.lastClass; }

std::size_t ReservedRoutineFrames() noexcept { return lists.reservedTotal; }
uint32_t RoutineReserveVersion() noexcept { return lists.version; }
std::size_t MadeRoutineFrames() noexcept {
  std::size_t made = 0;
  for (std::size_t m : lists.made) made += m;
  return made;
}

}  // namespace evac::detail

namespace evac {

void RoutineReserve::Hold(Routine sample, uint32_t count) {
  const uint8_t c = sample.frameClass();
  sample = Routine();  // its frame goes back to the free list before the count is made up
  Release();
  if (c == detail::kUnpooledFrame || count == 0) return;
  auto& lists = detail::lists;
  lists.reserved[c] += count;
  lists.reservedTotal += count;
  ++lists.version;
  frameClass_ = c;
  count_ = count;
  // Made up to the total held; frames made earlier on first use count towards it. Reserves
  // taking hold one by one at load grow the class by half again at a time, not by one.
  if (lists.made[c] < lists.reserved[c])
    detail::Grow(c, std::max(lists.reserved[c] - lists.made[c], lists.made[c] / 2));
}

void RoutineReserve::Release() noexcept {
  if (frameClass_ == detail::kUnpooledFrame) return;
  // The frames stay in the free lists: the next level's reserves take them over.
  detail::lists.reserved[frameClass_] -= count_;
  detail::lists.reservedTotal -= count_;
  frameClass_ = detail::kUnpooledFrame;
  count_ = 0;
}

}  // namespace evac

/*
 * Fits the shelf's slots to exactly one Transform and checks at compile time that slots placed
 * after the block header stay aligned.
 */
#include "engine/scene/TransformPool.h"

#include "engine/scene/Transform.h"

namespace evac {

namespace {
constexpr size_t kSlotBytes = sizeof(Transform);
static_assert(kSlotBytes % alignof(Transform) == 0 && BlockShelf::kHeaderBytes % alignof(Transform) == 0);
static_assert(kSlotBytes >= sizeof(void*), "a given-back slot holds the chain");
}  // namespace

TransformPool::TransformPool() : shelf_(kSlotBytes, kBlockBytes) {}

size_t TransformPool::SlotsPerBlock() noexcept {
  // Whole slots only; a remainder smaller than one is unused.
  return (kBlockBytes - BlockShelf::kHeaderBytes) / kSlotBytes;
}

}  // namespace evac

// Ordered list of behaviours for one per-frame callback (Update, LateUpdate, FixedUpdate), in
// the order they were enabled. Callbacks may enable and disable freely: a behaviour disabled
// during a walk is skipped, one enabled meanwhile waits for the next frame.
#pragma once

#include <cstdint>

#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"

namespace evac {

// Each behaviour keeps one position per callback list; this picks the list's own.
struct CallbackSlot {
  int list;
  uint32_t& operator()(Behaviour& b) const { return b.listSlot_[list]; }
};

class CallbackList : public StableList<Behaviour, CallbackSlot> {
 public:
  explicit CallbackList(int slotIndex) : StableList(CallbackSlot{slotIndex}) {}
};

}  // namespace evac

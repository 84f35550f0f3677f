// Per-World state for the modules that have no system slot in the World (render lists, audio,
// haptics): one value of T per World, made on first use and destroyed with the World.
#pragma once

#include "engine/scene/World.h"

namespace evac {

template <class T>
struct WorldLocal {
  static T& Get(const World& world) { return const_cast<World&>(world).Local<T>(); }
  static T* Find(const World& world) { return world.FindLocal<T>(); }
};

}  // namespace evac

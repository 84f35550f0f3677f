/*
 * Keeps a behaviour's enabled flag and passes enable changes and coroutine requests on to the
 * current world, whose internals and scheduler do the work.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  World* world = World::TryCurrent();
  if (!world || !awoken_) return;
  // Testing live_ keeps the notifications paired: enabling under an inactive parent, or disabling
  // a behaviour that is not live, changes only the flag.
  if (value && gameObject().activeInHierarchy() && !live_) WorldInternals::OnBehaviourEnabled(*world, *this);
  else if (!value && live_) WorldInternals::OnBehaviourDisabled(*world, *this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  World& world = World::Current();
  // An inactive object cannot run routines (it would be stopped at once anyway).
  if (!gameObject().activeInHierarchy()) return {};
  return world.routines().Start(*this, std::move(routine), world.clock());
}

void Behaviour::StopCoroutine(RoutineHandle& handle) {
  World::Current().routines().Stop(handle);
  handle = {};
}

void Behaviour::StopAllCoroutines() {
  if (firstRoutine_ != kNoSlot) World::Current().routines().StopAll(*this);
}

}  // namespace evac

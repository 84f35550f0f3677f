/*
 * Forwards each builder call to the current World's TweenSystem, which holds the timeline; the
 * handle itself carries only a slot index and a generation. Each call returns a copy of the
 * handle, so a chain keeps working even when no system is current and the call did nothing.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenSystem.h"

namespace evac {

// The time argument is unused here: SequenceAdd places the entry at the sequence's length so far.
Sequence Sequence::Append(const TweenHandle& tween) const {
  if (TweenSystem* system = TweenSystem::Current())
    system->SequenceAdd(*this, tween, TweenSystem::Placement::Append, 0);
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  if (TweenSystem* system = TweenSystem::Current())
    system->SequenceAdd(*this, tween, TweenSystem::Placement::Join, 0);
  return *this;
}

Sequence Sequence::Insert(float atSeconds, const TweenHandle& tween) const {
  if (TweenSystem* system = TweenSystem::Current())
    system->SequenceAdd(*this, tween, TweenSystem::Placement::Insert, atSeconds);
  return *this;
}

// Only lengthens the timeline, which makes the next Append start later.
Sequence Sequence::AppendInterval(float seconds) const {
  if (TweenSystem* system = TweenSystem::Current()) system->SequenceInterval(*this, seconds, false);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (TweenSystem* system = TweenSystem::Current()) system->SequenceInterval(*this, seconds, true);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  if (TweenSystem* system = TweenSystem::Current())
    system->SequenceAddCallback(*this, std::move(callback), true, 0);
  return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
  if (TweenSystem* system = TweenSystem::Current())
    system->SequenceAddCallback(*this, std::move(callback), false, atSeconds);
  return *this;
}

}  // namespace evac

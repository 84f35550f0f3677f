// The line of freed hostages behind the character: who is in it, in order of joining, and the
// spots they follow (spot 0 first, authored under the character so they move with it). On the
// helicopter field the whole line is sent to the helicopter and a new, empty line begins.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class HostageStateMachine;
class Transform;

class PlayerQueueController : public Behaviour {
 public:
  std::vector<Ref<HostageStateMachine>> hostages;  // the queue, in order of joining
  std::vector<Ref<Transform>> queueSpots;          // authored; spot 0 first

  void OnEnable() override;
  void OnDisable() override;

  // Handler of onPlayerHitChopperField.
  void MakeAllAIGoToHeli();
  // The spot of the index-th hostage of the queue. A hostage joining a queue whose spots are
  // all taken shares the last spot (the crowd keeps them apart); empty without spots.
  Ref<Transform> SpotFor(size_t index) const;

  static void Reflect(TypeBuilder<PlayerQueueController>& t);
};

}  // namespace evac

// One region of a level: its zombies and the trigger volumes (tagged "PhaseCollider") that
// cover its ground, both taken from its direct children when it is created.
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyStateMachine;

class Phase : public Behaviour {
 public:
  std::vector<Ref<Collider>> phaseColliders;  // authored entries are kept, children appended
  std::vector<Ref<EnemyStateMachine>> zombies;
  bool isActivated = true;  // while false, the phase's zombies give up any chase

  void Awake() override;

  static void Reflect(TypeBuilder<Phase>& t);
};

}  // namespace evac

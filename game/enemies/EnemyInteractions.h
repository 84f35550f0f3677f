// On a child of a zombie with a trigger volume: touching a cage or a level border turns a
// patrolling zombie around.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class EnemyInteractions : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<EnemyInteractions>&) {}
};

}  // namespace evac

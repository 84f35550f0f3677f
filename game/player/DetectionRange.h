// The trigger sphere an EnemyDetector keeps round its character. It sits on a root object of
// its own, so the character's behaviours never hear its overlaps, on the one layer that meets
// only the zombies' bodies, and is put where the character stands before every physics step.
// It hands the step's enter and exit events to its detector.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class EnemyDetector;

class DetectionRange final : public Behaviour {
 public:
  Ref<EnemyDetector> detector;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Reflect(TypeBuilder<DetectionRange>& t);
};

}  // namespace evac

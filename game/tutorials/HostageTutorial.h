// Level 1, second step: woken by the first step, it leads the character to the cage; the first
// cage opened hides the guide and wakes the helicopter step (every later opening does the same
// again, harmlessly). Woken after a cage was already opened, it hands over to the helicopter step
// at once.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class LinePositions;
class Transform;

class HostageTutorial : public Behaviour {
 public:
  Ref<LinePositions> linePositions;
  Ref<Transform> linePositioner;  // the cage marker
  Ref<Transform> tutorailText;
  Ref<Transform> player;          // found by tag when created
  Ref<GameObject> chopperTutorial;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void GoToPhase1();
  void GoToPhase2();

  static void Reflect(TypeBuilder<HostageTutorial>& t);
};

}  // namespace evac

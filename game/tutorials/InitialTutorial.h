// Level 1, first step: the pulsing text and the guide line lead the character to the first
// marker; reaching it hides them and wakes the hostage step. Skipped through to the end of
// the chain once "Tutorial1" is stored.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class LinePositions;
class Transform;

class InitialTutorial : public Behaviour {
 public:
  Ref<LinePositions> linePositions;
  Ref<Transform> linePositioner;  // the first marker
  Ref<Transform> tutorailText;    // the instruction text object
  Ref<Transform> player;          // the object tagged "Player", found when created
  Ref<GameObject> hostageTutorial;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void GoToPhase1();
  void GoToPhase2();

  static void Reflect(TypeBuilder<InitialTutorial>& t);
};

}  // namespace evac

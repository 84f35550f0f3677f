// Level 1, last step: the guide line leads the freed hostage's rescuer to the helicopter
// marker; reaching it hides the line and stores "Tutorial1", which ends the whole chain for good.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class LinePositions;
class Transform;

class ChopperTutorial : public Behaviour {
 public:
  Ref<LinePositions> linePositions;
  Ref<Transform> linePositioner;  // the helicopter marker
  Ref<Transform> player;          // found by tag when created

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void GoToPhase1();
  void GoToPhase2();

  static void Reflect(TypeBuilder<ChopperTutorial>& t);
};

}  // namespace evac

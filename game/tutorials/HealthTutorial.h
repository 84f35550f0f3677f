// Level 2: a five-second hint about health, with the guide line pointing where to heal.
// It ends by itself and is shown once.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class LinePositions;
class Transform;

class HealthTutorial : public Behaviour {
 public:
  static constexpr float kShowSeconds = 5;  // [Units: s] scaled game time

  Ref<LinePositions> linePositions;
  Ref<Transform> linePositioner;
  Ref<Transform> tutorailText;
  Ref<Transform> player;  // found by tag when created

  void Awake() override;
  void OnEnable() override;

  void GoToPhase1();
  void GoToPhase2();
  Routine DisableHealthTutorial();

  static void Reflect(TypeBuilder<HealthTutorial>& t);
};

}  // namespace evac

// Level 2: hands the player their first upgrade money and draws the guide line to the upgrade
// zone; entering the zone's tutorial trigger ends it for good.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class LinePositions;
class Transform;

class UpgradeTutorial : public Behaviour {
 public:
  static constexpr float kStartingMoney = 55;  // [Units: money] paid once per install

  Ref<LinePositions> linePositions;
  Ref<Transform> linePositioner;  // the upgrade zone
  Ref<Transform> player;          // found by tag when created

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void GoToPhase1();
  void GoToPhase2();

  static void Reflect(TypeBuilder<UpgradeTutorial>& t);
};

}  // namespace evac

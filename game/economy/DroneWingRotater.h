// One of the drone's spinning rotors: starts turning, endlessly, the first time the drone
// takes off (bought now or owned from an earlier run); later take-offs change nothing.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class DroneWingRotater : public Behaviour {
 public:
  static constexpr float kTurnSeconds = 0.1f;  // [Units: s] per full turn

  bool _alreadyStartedRotating = false;

  void OnEnable() override;
  void OnDisable() override;

  void StartRotatingWing();

  static void Reflect(TypeBuilder<DroneWingRotater>& t);
};

}  // namespace evac

// Spins a rotor about its own up axis without end, a full turn every 0.1 s, from the first
// call on. The helicopter's animator calls it when the helicopter lifts off.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class ChopperRotater : public Behaviour {
 public:
  static constexpr float kTurnSeconds = 0.1f;  // [Units: s] one full turn

  bool _alreadyStartedRotating = false;

  void StartRotatingWing();

  static void Reflect(TypeBuilder<ChopperRotater>& t);
};

}  // namespace evac

// A coin icon of the end-screen payout: it pops up where it was spawned, flies to the money
// counter, bursts in a splash there with a short haptic pulse, and removes itself. It adds no
// money: the payout already has.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class CoinUIMovementController : public Behaviour {
 public:
  void Start() override;

  static void Reflect(TypeBuilder<CoinUIMovementController>& t);

 private:
  Routine Fly();
  bool started_ = false;
};

}  // namespace evac

#include "game/economy/DroneWingRotater.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/Tweening.h"
#include "game/core/Events.h"

namespace evac {

void DroneWingRotater::OnEnable() { Events::onDroneStartedFlying.Subscribe(this, &DroneWingRotater::StartRotatingWing); }

void DroneWingRotater::OnDisable() {
  Events::onDroneStartedFlying.Unsubscribe(this, &DroneWingRotater::StartRotatingWing);
}

void DroneWingRotater::StartRotatingWing() {
  if (_alreadyStartedRotating) return;
  _alreadyStartedRotating = true;
  // A full turn taken the shorter way round is no turn at all, so the angle is taken as
  // written: one whole turn per loop, each loop going on from where the last one ended.
  tween::DORotate(transform(), Vector3(0, -360, 0), kTurnSeconds, RotateMode::FastBeyond360)
      .SetLoops(-1, LoopType::Incremental)
      .SetEase(Ease::Linear);
}

void DroneWingRotater::Reflect(TypeBuilder<DroneWingRotater>& t) {
  t.Field("_alreadyStartedRotating", &DroneWingRotater::_alreadyStartedRotating).State();
  t.Method("StartRotatingWing", &DroneWingRotater::StartRotatingWing);
}

}  // namespace evac

#include "game/hostages/ChopperRotater.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenExtensions.h"

namespace evac {

void ChopperRotater::StartRotatingWing() {
  if (_alreadyStartedRotating) return;
  _alreadyStartedRotating = true;
  // Literal angles: the shorter way from 0 to -360 would be no turn at all. Local, so the
  // rotor keeps to the helicopter's body when it tilts at lift-off.
  tween::DOLocalRotate(transform(), Vector3(0, -360, 0), kTurnSeconds, RotateMode::FastBeyond360)
      .SetLoops(-1, LoopType::Incremental)
      .SetEase(Ease::Linear);
}

void ChopperRotater::Reflect(TypeBuilder<ChopperRotater>& t) {
  t.Field("_alreadyStartedRotating", &ChopperRotater::_alreadyStartedRotating).State();
  t.Method("StartRotatingWing", &ChopperRotater::StartRotatingWing);
}

}  // namespace evac

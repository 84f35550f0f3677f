/*
 * Forwards trigger events only while detector refers to a live object; otherwise they are dropped,
 * so the sphere can exist before its owner fills the field.
 */
#include "game/player/DetectionRange.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/player/EnemyDetector.h"

namespace evac {

void DetectionRange::OnTriggerEnter(Collider& other) {
  if (EnemyDetector* d = detector.Get()) d->RangeEntered(other);
}

void DetectionRange::OnTriggerExit(Collider& other) {
  if (EnemyDetector* d = detector.Get()) d->RangeLeft(other);
}

void DetectionRange::Reflect(TypeBuilder<DetectionRange>& t) { t.Field("detector", &DetectionRange::detector).State(); }

}  // namespace evac

/*
 * Registers the two movement values for reflection, with speed bounded below at zero.
 */
#include "game/player/PlayerMovementValues.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void PlayerMovementValues::Reflect(TypeBuilder<PlayerMovementValues>& t) {
  t.Field("isMoving", &PlayerMovementValues::isMoving);
  t.Field("speed", &PlayerMovementValues::speed).Min(0);
}

}  // namespace evac

/*
 * Exposes swordVfx to reflection under its own name; no other logic here.
 */
#include "game/weapons/SwordController.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void SwordController::Reflect(TypeBuilder<SwordController>& t) { t.Field("swordVfx", &SwordController::swordVfx); }

}  // namespace evac

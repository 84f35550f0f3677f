/*
 * Reflects no fields or methods; DebugController refers to the panel by this type.
 */
#include "game/core/DebugMenu.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

void DebugMenu::Reflect(TypeBuilder<DebugMenu>&) {}

}  // namespace evac

#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"

namespace evac {

void RegisterEnemyTypes() {}

}  // namespace evac

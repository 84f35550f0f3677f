#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"

namespace evac {

void RegisterPlayerTypes() {}

}  // namespace evac

// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterTweenTypes() {}
std::unique_ptr<EngineSystem> CreateTweenSystem(World&) { return nullptr; }

}  // namespace evac

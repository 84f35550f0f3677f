// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterPhysicsTypes() {}
std::unique_ptr<EngineSystem> CreatePhysicsSystem(World&) { return nullptr; }

}  // namespace evac

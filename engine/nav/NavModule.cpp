// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterNavTypes() {}
std::unique_ptr<EngineSystem> CreateNavSystem(World&) { return nullptr; }

}  // namespace evac

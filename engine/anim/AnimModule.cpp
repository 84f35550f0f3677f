// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterAnimTypes() {}
std::unique_ptr<EngineSystem> CreateAnimSystem(World&) { return nullptr; }

}  // namespace evac

// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterInputTypes() {}
std::unique_ptr<EngineSystem> CreateInputSystem(World&) { return nullptr; }

}  // namespace evac

// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterParticleTypes() {}
std::unique_ptr<EngineSystem> CreateParticleSystem(World&) { return nullptr; }

}  // namespace evac

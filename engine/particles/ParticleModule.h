// Entry points of the particles module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterParticleTypes();
std::unique_ptr<EngineSystem> CreateParticleSystem(World& world);

}  // namespace evac

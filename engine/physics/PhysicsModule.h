// Entry points of the physics module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterPhysicsTypes();
std::unique_ptr<EngineSystem> CreatePhysicsSystem(World& world);

}  // namespace evac

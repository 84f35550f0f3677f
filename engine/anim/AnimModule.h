// Entry points of the anim module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterAnimTypes();
std::unique_ptr<EngineSystem> CreateAnimSystem(World& world);

}  // namespace evac

// Entry points of the nav module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterNavTypes();
std::unique_ptr<EngineSystem> CreateNavSystem(World& world);

}  // namespace evac

// Entry points of the tween module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterTweenTypes();
std::unique_ptr<EngineSystem> CreateTweenSystem(World& world);

}  // namespace evac

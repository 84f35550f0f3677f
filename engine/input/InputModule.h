// Entry points of the input module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

#include <memory>

namespace evac {

class EngineSystem;
class World;

void RegisterInputTypes();
std::unique_ptr<EngineSystem> CreateInputSystem(World& world);

}  // namespace evac

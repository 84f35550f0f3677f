// Registration of the engine's types and systems. The scene layer knows no module above it:
// RegisterEngineTypes and InstallEngineSystems are defined by the engine's top target
// (engine/EngineModules.cpp), the one place that lists every module.
#pragma once

namespace evac {

class World;

// Game objects, transforms and behaviours (defined here, in the scene layer).
void RegisterSceneTypes();

// The scene's types and every engine component. Idempotent; the World calls it on construction.
void RegisterEngineTypes();

// Gives a new World the systems of the modules that step at a fixed point of the frame.
void InstallEngineSystems(World& world);

}  // namespace evac

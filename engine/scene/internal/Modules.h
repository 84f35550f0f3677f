// The engine modules' entry points: each module registers its component types and, where it
// runs at a fixed point of the frame, makes its system. Defined in each module's folder.
#pragma once

#include <memory>

#include "engine/scene/World.h"

namespace evac {

void RegisterTweenTypes();
void RegisterPhysicsTypes();
void RegisterNavTypes();
void RegisterAnimTypes();
void RegisterParticleTypes();
void RegisterRenderTypes();
void RegisterUiTypes();
void RegisterInputTypes();
void RegisterAudioTypes();

// Null where a module has no per-frame step.
std::unique_ptr<EngineSystem> CreateTweenSystem(World& world);
std::unique_ptr<EngineSystem> CreatePhysicsSystem(World& world);
std::unique_ptr<EngineSystem> CreateNavSystem(World& world);
std::unique_ptr<EngineSystem> CreateAnimSystem(World& world);
std::unique_ptr<EngineSystem> CreateParticleSystem(World& world);
std::unique_ptr<EngineSystem> CreateInputSystem(World& world);

}  // namespace evac

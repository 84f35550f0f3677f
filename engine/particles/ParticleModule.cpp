// Entry points of this module (declared in ParticleModule.h).
#include "engine/particles/ParticleModule.h"

#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

// The structs are the parts nested in the component's settings; a burst sits inside an emission.
void RegisterParticleTypes() {
  RegisterStruct<ParticleBurst>("ParticleBurst");
  RegisterStruct<ParticleEmission>("ParticleEmission");
  RegisterStruct<ParticleShape>("ParticleShape");
  RegisterComponent<ParticleSystem, Behaviour>("ParticleSystem");
}

// The simulation keeps a reference to `world`, not a copy, so the World must outlive it.
std::unique_ptr<EngineSystem> CreateParticleSystem(World& world) { return std::make_unique<ParticleSimulation>(world); }

}  // namespace evac

// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterParticleTypes() {
  RegisterStruct<ParticleBurst>("ParticleBurst");
  RegisterStruct<ParticleEmission>("ParticleEmission");
  RegisterStruct<ParticleShape>("ParticleShape");
  RegisterComponent<ParticleSystem, Behaviour>("ParticleSystem");
}

std::unique_ptr<EngineSystem> CreateParticleSystem(World& world) { return std::make_unique<ParticleSimulation>(world); }

}  // namespace evac

#include "engine/particles/ParticleSimulation.h"

#include "engine/particles/ParticleSystem.h"

namespace evac {

ParticleSimulation::~ParticleSimulation() {
  for (ParticleSystem* p : systems_) p->system_ = nullptr;
}

void ParticleSimulation::Add(ParticleSystem& system) {
  system.system_ = this;
  systems_.Add(system);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
  system.system_ = nullptr;
  systems_.Remove(system);
}

void ParticleSimulation::Step(float deltaTime) {
  // A stop action may deactivate effects (emptying their slots); effects enabled meanwhile
  // start next frame.
  systems_.ForEach([&](ParticleSystem& p) { p.Simulate(deltaTime, world_.random()); });
}

}  // namespace evac

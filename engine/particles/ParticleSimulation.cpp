#include "engine/particles/ParticleSimulation.h"

#include "engine/particles/ParticleSystem.h"

namespace evac {

ParticleSimulation::~ParticleSimulation() {
  for (ParticleSystem* p : systems_)
    if (p) p->system_ = nullptr;
}

void ParticleSimulation::Add(ParticleSystem& system) {
  system.system_ = this;
  system.systemSlot_ = static_cast<uint32_t>(systems_.size());
  systems_.push_back(&system);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
  const uint32_t slot = system.systemSlot_;
  system.system_ = nullptr;
  if (slot >= systems_.size() || systems_[slot] != &system) return;
  systems_[slot] = nullptr;
  ++removed_;
  if (!stepping_) Compact();
}

void ParticleSimulation::Compact() {
  if (removed_ == 0) return;
  size_t out = 0;
  for (ParticleSystem* p : systems_) {
    if (!p) continue;
    p->systemSlot_ = static_cast<uint32_t>(out);
    systems_[out++] = p;
  }
  systems_.resize(out);
  removed_ = 0;
}

void ParticleSimulation::Step(float deltaTime) {
  stepping_ = true;
  // A stop action may deactivate effects (emptying their slots); effects enabled meanwhile
  // start next frame.
  const size_t count = systems_.size();
  for (size_t i = 0; i < count; ++i)
    if (ParticleSystem* p = systems_[i]) p->Simulate(deltaTime, world_.random());
  stepping_ = false;
  Compact();
}

}  // namespace evac

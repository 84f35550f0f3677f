#include "engine/particles/ParticleSimulation.h"

#include "engine/particles/ParticleSystem.h"

#include <utility>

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

void ParticleSimulation::TakeSpare(std::vector<Particle>& buffer, size_t capacity) {
  for (size_t i = 0; i < spare_.size(); ++i) {
    if (spare_[i].capacity() < capacity) continue;
    std::swap(buffer, spare_[i]);  // a smaller buffer the effect held stays spare
    if (spare_[i].capacity() == 0) {
      std::swap(spare_[i], spare_.back());
      spare_.pop_back();
    }
    return;
  }
}

void ParticleSimulation::GiveBack(std::vector<Particle>& buffer) {
  if (buffer.capacity() == 0) return;
  buffer.clear();
  spare_.push_back(std::move(buffer));
  buffer = {};
}

void ParticleSimulation::Step(float deltaTime) {
  // A stop action may deactivate effects (emptying their slots); effects enabled meanwhile
  // start next frame.
  systems_.ForEach([&](ParticleSystem& p) { p.Simulate(deltaTime, world_.random()); });
}

}  // namespace evac

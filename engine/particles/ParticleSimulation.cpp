#include "engine/particles/ParticleSimulation.h"

#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <utility>

namespace evac {

ParticleSimulation::~ParticleSimulation() {
  for (ParticleSystem* p : systems_) {
    p->system_ = nullptr;
    p->awake_ = false;
  }
}

ParticleSimulation::Demand& ParticleSimulation::DemandOf(size_t capacity) {
  for (Demand& d : demand_)
    if (d.capacity == capacity) return d;
  return demand_.emplace_back(Demand{capacity, 0, 0});
}

void ParticleSimulation::SceneLoaded(Scene& scene) {
  // Effects the level holds switched off count toward the spare buffers now, so the ones play
  // switches on find their buffers made.
  for (Demand& d : demand_) d.dormant = 0;
  for (GameObject* root : scene.roots)
    root->ForEachComponentInChildren<ParticleSystem>(true, [&](ParticleSystem& p) {
      if (!p.system_) ++DemandOf(p.Capacity()).dormant;
    });
  for (Demand& d : demand_)
    while (d.buffers * kEffectsPerSpare < d.effects + d.dormant) {
      ++d.buffers;
      spare_.emplace_back().reserve(d.capacity);
    }
  constexpr size_t kPlayRoom = 256;
  const size_t room = systems_.size() + systems_.size() / 2 + kPlayRoom;
  systems_.Reserve(room);
  if (awake_.capacity() < room) awake_.reserve(room);
  if (spare_.capacity() < spare_.size() + kPlayRoom) spare_.reserve(spare_.size() + kPlayRoom);
}

void ParticleSimulation::Add(ParticleSystem& system) {
  system.system_ = this;
  if (!systems_.Add(system)) return;
  system.enableOrder_ = nextEnableOrder_++;
  // Room for every listed effect awake at once, so waking one in play never grows the walk.
  if (awake_.capacity() < systems_.size()) awake_.reserve(std::max(systems_.size(), 2 * awake_.capacity()));
  system.listedCapacity_ = static_cast<uint32_t>(system.Capacity());
  Demand& d = DemandOf(system.listedCapacity_);
  if (++d.effects <= d.buffers * kEffectsPerSpare) return;
  ++d.buffers;
  spare_.emplace_back().reserve(d.capacity);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
  Sleep(system);
  system.system_ = nullptr;
  if (systems_.Remove(system)) --DemandOf(system.listedCapacity_).effects;
}

void ParticleSimulation::Wake(ParticleSystem& system) {
  if (system.awake_ || system.system_ != this) return;
  const auto at = std::lower_bound(awake_.begin(), awake_.end(), &system, &ParticleSimulation::EarlierEnabled);
  const std::ptrdiff_t index = at - awake_.begin();
  awake_.insert(at, &system);
  system.awake_ = true;
  // Woken behind the walk: its turn has passed, as it would have in a walk over every effect.
  if (index <= walkAt_) ++walkAt_;
}

void ParticleSimulation::Sleep(ParticleSystem& system) {
  if (!system.awake_) return;
  const auto at = std::lower_bound(awake_.begin(), awake_.end(), &system, &ParticleSimulation::EarlierEnabled);
  const std::ptrdiff_t index = at - awake_.begin();
  awake_.erase(at);
  system.awake_ = false;
  if (index <= walkAt_) --walkAt_;
}

void ParticleSimulation::TakeSpare(std::vector<Particle>& buffer, size_t capacity) {
  size_t best = spare_.size();
  for (size_t i = 0; i < spare_.size(); ++i) {
    const size_t room = spare_[i].capacity();
    if (room < capacity || (best < spare_.size() && room >= spare_[best].capacity())) continue;
    best = i;
    if (room == capacity) break;
  }
  if (best == spare_.size()) return;
  std::swap(buffer, spare_[best]);  // a smaller buffer the effect held stays spare
  if (spare_[best].capacity() == 0) {
    std::swap(spare_[best], spare_.back());
    spare_.pop_back();
  }
}

void ParticleSimulation::GiveBack(std::vector<Particle>& buffer) {
  if (buffer.capacity() == 0) return;
  buffer.clear();
  spare_.push_back(std::move(buffer));
  buffer = {};
}

void ParticleSimulation::Step(float deltaTime) {
  // A stop action may deactivate effects or wake others; effects enabled meanwhile (also ones
  // disabled and enabled again) start next frame.
  const uint32_t enabledBefore = nextEnableOrder_;
  for (walkAt_ = 0; walkAt_ < static_cast<std::ptrdiff_t>(awake_.size()); ++walkAt_) {
    ParticleSystem& p = *awake_[static_cast<size_t>(walkAt_)];
    if (p.enableOrder_ >= enabledBefore) break;  // the rest are newer still
    p.Simulate(deltaTime, world_.random());
    if (p.awake_ && p.state_ == ParticleSystem::State::Stopped && p.count_ == 0) Sleep(p);
  }
  walkAt_ = -1;
}

}  // namespace evac

#include "engine/particles/ParticleSimulation.h"

#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <utility>

namespace evac {

ParticleSimulation::~ParticleSimulation() {
  // The buffers go with the blocks; effects still listed hold none afterwards.
  for (ParticleSystem* p : systems_) {
    p->DropBuffer();
    p->system_ = nullptr;
    p->awake_ = false;
  }
}

ParticleSimulation::BufferClass& ParticleSimulation::ClassOf(size_t capacity) {
  for (BufferClass& c : classes_)
    if (c.capacity == capacity) return c;
  BufferClass& c = classes_.emplace_back();
  c.capacity = capacity;
  return c;
}

const ParticleSimulation::BufferClass* ParticleSimulation::FindClass(size_t capacity) const noexcept {
  for (const BufferClass& c : classes_)
    if (c.capacity == capacity) return &c;
  return nullptr;
}

size_t ParticleSimulation::freeBuffers(size_t capacity) const noexcept {
  const BufferClass* c = FindClass(capacity);
  return c ? c->free.size() : 0;
}

size_t ParticleSimulation::buffersMade(size_t capacity) const noexcept {
  const BufferClass* c = FindClass(capacity);
  return c ? c->made : 0;
}

void ParticleSimulation::Grow(BufferClass& c, size_t buffers) {
  if (buffers == 0) return;
  // Raw storage: nothing is written until an effect spawns into it, so the pages of buffers
  // no effect has used yet are never touched.
  void* raw = ::operator new(buffers * c.capacity * sizeof(Particle));
  auto* block = static_cast<Particle*>(raw);
  blocks_.emplace_back(block);
  c.made += static_cast<uint32_t>(buffers);
  // Room for every buffer of the class, so giving one back never grows the list.
  c.free.reserve(c.made);
  // The first buffer of the block is handed out first.
  for (size_t i = buffers; i-- > 0;) c.free.push_back(block + i * c.capacity);
}

void ParticleSimulation::SceneLoaded(Scene& scene) {
  // Effects the level holds switched off count toward the buffers now, and take their shared
  // settings now, so the ones play switches on find both made and waking allocates nothing.
  for (BufferClass& c : classes_) c.dormant = 0;
  auto count = [&](const Scene& s) {
    for (GameObject* root : s.roots)
      root->ForEachComponentInChildren<ParticleSystem>(true, [&](ParticleSystem& p) {
        if (p.system_) return;
        ++ClassOf(p.Capacity()).dormant;
        p.ShareSettings();
      });
  };
  count(world_.persistentScene());
  if (&scene != &world_.persistentScene()) count(scene);
  MakeMissingBuffers();
  constexpr size_t kPlayRoom = 256;
  const size_t room = systems_.size() + systems_.size() / 2 + kPlayRoom;
  systems_.Reserve(room);
  if (awake_.capacity() < room) awake_.reserve(room);
}

void ParticleSimulation::Add(ParticleSystem& system) {
  system.system_ = this;
  if (!systems_.Add(system)) return;
  system.enableOrder_ = nextEnableOrder_++;
  // Room for every listed effect awake at once, so waking one in play never grows the walk.
  if (awake_.capacity() < systems_.size()) awake_.reserve(std::max(systems_.size(), 2 * awake_.capacity()));
  system.listedCapacity_ = static_cast<uint32_t>(system.Capacity());
  BufferClass& c = ClassOf(system.listedCapacity_);
  ++c.effects;
  // A switched-off effect of the level going live already has its buffer counted.
  if (c.dormant > 0) --c.dormant;
  // A load's effects get their buffers in one block per capacity once the level is up; an
  // effect made in play (a gun picked up) gets its own at the next step.
  if (c.made < size_t{c.effects} + c.dormant) short_ = true;
}

void ParticleSimulation::MakeMissingBuffers() {
  short_ = false;
  for (BufferClass& c : classes_) {
    const size_t wanted = size_t{c.effects} + c.dormant;
    if (c.made < wanted) Grow(c, wanted - c.made);
  }
}

void ParticleSimulation::Remove(ParticleSystem& system) {
  Sleep(system);
  system.system_ = nullptr;
  if (!systems_.Remove(system)) return;
  // Switched off, it may be switched on again (a pool's bullet): its buffer stays counted.
  BufferClass& c = ClassOf(system.listedCapacity_);
  --c.effects;
  ++c.dormant;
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

Particle* ParticleSimulation::TakeBuffer(size_t capacity) {
  BufferClass& c = ClassOf(capacity);
  if (c.free.empty()) {
    // Listed since the last step, or resized after it was listed.
    const size_t wanted = size_t{c.effects} + c.dormant;
    Grow(c, wanted > c.made ? wanted - c.made : 1);
  }
  Particle* buffer = c.free.back();
  c.free.pop_back();
  return buffer;
}

void ParticleSimulation::GiveBack(Particle* buffer, size_t capacity) {
  if (!buffer) return;
  ClassOf(capacity).free.push_back(buffer);
}

void ParticleSimulation::Step(float deltaTime) {
  // A stop action may deactivate effects or wake others; effects enabled meanwhile (also ones
  // disabled and enabled again) start next frame.
  const uint32_t enabledBefore = nextEnableOrder_;
  if (short_) MakeMissingBuffers();
  for (walkAt_ = 0; walkAt_ < static_cast<std::ptrdiff_t>(awake_.size()); ++walkAt_) {
    ParticleSystem& p = *awake_[static_cast<size_t>(walkAt_)];
    if (p.enableOrder_ >= enabledBefore) break;  // the rest are newer still
    p.Simulate(deltaTime, world_.random());
    if (p.awake_ && p.state_ == ParticleSystem::State::Stopped && p.count_ == 0) Sleep(p);
  }
  walkAt_ = -1;
}

}  // namespace evac

// Steps every enabled particle effect once per frame in the particle phase: one flat list in
// enable order, fixed particle storage per effect, random draws from the world's source so a
// seeded run repeats exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/containers/StableList.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"

namespace evac {

class ParticleSimulation final : public EngineSystem {
 public:
  explicit ParticleSimulation(World& world) : world_(world) {}
  ~ParticleSimulation() override;

  void Step(float deltaTime) override;
  size_t systemCount() const noexcept { return systems_.size(); }

  // Every registered effect in enable order, for the renderer.
  const StableList<ParticleSystem>& systems() const noexcept { return systems_; }

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);

  // Effects hold a buffer only while they play: an ended effect hands it back here and the
  // next one to play takes it, so effects that start in play (a death burst) do not allocate
  // once as many have run at once as ever will.
  void TakeSpare(std::vector<Particle>& buffer, size_t capacity);
  void GiveBack(std::vector<Particle>& buffer);

 private:
  World& world_;
  StableList<ParticleSystem> systems_;
  std::vector<std::vector<Particle>> spare_;
};

}  // namespace evac

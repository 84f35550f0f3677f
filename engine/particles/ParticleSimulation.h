// Steps every enabled particle effect once per frame in the particle phase: one flat list in
// enable order, fixed particle storage per effect, random draws from the world's source so a
// seeded run repeats exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/containers/StableList.h"
#include "engine/scene/World.h"

namespace evac {

class ParticleSystem;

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

 private:
  World& world_;
  StableList<ParticleSystem> systems_;
};

}  // namespace evac

// Steps every enabled particle effect once per frame in the particle phase: one flat list in
// enable order, fixed particle storage per effect, random draws from the world's source so a
// seeded run repeats exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/World.h"

namespace evac {

class ParticleSystem;

class ParticleSimulation final : public EngineSystem {
 public:
  explicit ParticleSimulation(World& world) : world_(world) {}
  ~ParticleSimulation() override;

  void Step(float deltaTime) override;
  size_t systemCount() const noexcept { return systems_.size() - removed_; }

  // Every registered effect in enable order, for the renderer. An entry is null where an effect
  // was removed during the current step (the list is compacted after the step), so skip nulls.
  const std::vector<ParticleSystem*>& systems() const noexcept { return systems_; }

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);

 private:
  void Compact();

  World& world_;
  std::vector<ParticleSystem*> systems_;  // null where one was removed during a step
  size_t removed_ = 0;
  bool stepping_ = false;
};

}  // namespace evac

// Steps the particle effects once per frame in the particle phase, in enable order, with fixed
// particle storage per effect and random draws from the world's source so a seeded run repeats
// exactly. Only effects with something to do (playing, stopping, or holding live particles) are
// walked: a level of idle blood pools and hit effects costs nothing per frame.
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
  // Leaves room in the lists for the effects play enables (a pool's bullets, first hits).
  void SceneLoaded(Scene&) override;
  size_t systemCount() const noexcept { return systems_.size(); }
  // Effects that the next step walks.
  size_t awakeCount() const noexcept { return awake_.size(); }

  // Every registered effect in enable order, for the renderer.
  const StableList<ParticleSystem>& systems() const noexcept { return systems_; }

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  // An effect that starts playing or gets particles asks to be stepped; it leaves the walk by
  // itself once it is stopped and empty.
  void Wake(ParticleSystem& system);

  // Effects hold a buffer only while they play: an ended effect hands it back here and the
  // next one to play takes it (the smallest that fits), so effects that start in play (a death
  // burst) do not allocate once as many have run at once as ever will. Listing effects keeps
  // one buffer of their capacity spare for every kEffectsPerSpare of them, made at load, so a
  // crowd's hits find buffers ready.
  void TakeSpare(std::vector<Particle>& buffer, size_t capacity);
  void GiveBack(std::vector<Particle>& buffer);
  static constexpr uint32_t kEffectsPerSpare = 8;  // [Limit: >= 1]
  size_t spareCount() const noexcept { return spare_.size(); }

 private:
  void Sleep(ParticleSystem& system);
  static bool EarlierEnabled(const ParticleSystem* a, const ParticleSystem* b) { return a->enableOrder_ < b->enableOrder_; }

  World& world_;
  StableList<ParticleSystem> systems_;
  // The awake effects, kept in enable order (by ParticleSystem::enableOrder_) so the walk draws
  // random numbers in the same order as a walk over every effect would.
  std::vector<ParticleSystem*> awake_;
  uint32_t nextEnableOrder_ = 0;
  // Index of the effect being stepped (or -1 between walks); waking or removing an effect
  // before it moves it, so the walk neither skips nor repeats one.
  std::ptrdiff_t walkAt_ = -1;
  std::vector<std::vector<Particle>> spare_;
  // Per capacity: effects listed now, and buffers made for them at listing (kept).
  struct Demand {
    size_t capacity = 0;
    uint32_t effects = 0;
    uint32_t buffers = 0;
    uint32_t dormant = 0;  // in the loaded level but switched off (a pool's bullets)
  };
  std::vector<Demand> demand_;
  Demand& DemandOf(size_t capacity);
};

}  // namespace evac

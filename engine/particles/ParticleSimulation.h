// Steps the particle effects once per frame in the particle phase, in enable order, with fixed
// particle storage per effect and random draws from the world's source so a seeded run repeats
// exactly. Only effects with something to do (playing, stopping, or holding live particles) are
// walked: a level of idle blood pools and hit effects costs nothing per frame.
#pragma once

#include <cstdint>
#include <memory>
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
  // next effect of its capacity to play takes it. The buffers sit in blocks made at load, one
  // buffer for every effect of that capacity the level lists or holds switched off (a pool's
  // bullets), so however many play at once (a horde's death bursts) none allocates in play.
  // A block is only reserved: its pages cost memory once effects have written to them, and
  // buffers given back are handed out first, so a level pays for the most that ever played at
  // once, not for every effect it holds.
  Particle* TakeBuffer(size_t capacity);
  void GiveBack(Particle* buffer, size_t capacity);
  // Buffers ready for effects of this capacity.
  size_t freeBuffers(size_t capacity) const noexcept;
  // Buffers made for effects of this capacity, free or held.
  size_t buffersMade(size_t capacity) const noexcept;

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
  // Per capacity: effects listed now, the buffers made for them (kept from level to level)
  // and the ones free, last given back on top.
  struct BufferClass {
    size_t capacity = 0;
    uint32_t effects = 0;
    uint32_t dormant = 0;  // in the loaded level but switched off (a pool's bullets)
    uint32_t made = 0;
    std::vector<Particle*> free;
  };
  std::vector<BufferClass> classes_;
  struct FreeBlock {
    void operator()(Particle* p) const noexcept { ::operator delete(static_cast<void*>(p)); }
  };
  std::vector<std::unique_ptr<Particle, FreeBlock>> blocks_;
  BufferClass& ClassOf(size_t capacity);
  const BufferClass* FindClass(size_t capacity) const noexcept;
  void Grow(BufferClass& c, size_t buffers);
  void MakeMissingBuffers();
  bool short_ = false;  // an effect was listed that no buffer was made for yet
};

}  // namespace evac

// The distinct particle settings of one World, each held once for the effects that share it
// (a horde's blood and hit effects are two values for thousands of effects). Kept until the
// World goes, after its effects.
#pragma once

#include <memory>
#include <vector>

#include "engine/particles/ParticleSystem.h"

namespace evac {

class World;

class ParticleSettingsTable {
 public:
  static ParticleSettingsTable& For(const World& world);

  // The World's record equal to `settings`, added when none is.
  const ParticleSettings& Share(const ParticleSettings& settings);
  size_t size() const noexcept { return records_.size(); }

 private:
  std::vector<std::unique_ptr<const ParticleSettings>> records_;
};

}  // namespace evac

#include "engine/particles/ParticleSettingsTable.h"

#include "engine/scene/WorldLocal.h"

namespace evac {

ParticleSettingsTable& ParticleSettingsTable::For(const World& world) { return WorldLocal<ParticleSettingsTable>::Get(world); }

const ParticleSettings& ParticleSettingsTable::Share(const ParticleSettings& settings) {
  // A level holds a few dozen distinct effects, and each is looked up once, when it wakes.
  for (const auto& record : records_)
    if (*record == settings) return *record;
  records_.push_back(std::make_unique<const ParticleSettings>(settings));
  return *records_.back();
}

}  // namespace evac

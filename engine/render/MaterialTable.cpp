/*
 * Interns materials: a hash map leads from a value to its id, and the id indexes a vector of the
 * values. Both grow together and nothing is removed, so an id keeps its meaning for the table's
 * life.
 */
#include "engine/render/MaterialTable.h"

#include <bit>
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace evac {

namespace {
const Material kDefaultMaterial{};

// Equal materials hash alike: -0 and +0 compare equal, so the sign of a zero is dropped.
uint32_t Bits(float x) noexcept { return std::bit_cast<uint32_t>(x + 0.0f); }
}  // namespace

MaterialTable::MaterialTable() {
  // Must go in first: its position, 0, is what kDefault names.
  materials_.push_back(kDefaultMaterial);
  index_.emplace(kDefaultMaterial, kDefault);
}

const Material& MaterialTable::Default() noexcept { return kDefaultMaterial; }

size_t MaterialTable::Hash::operator()(const Material& m) const noexcept {
  size_t h = (m.unlit ? 1u : 0u) | (m.transparent ? 2u : 0u);
  for (float channel : {m.color.r, m.color.g, m.color.b, m.color.a}) h = h * 0x9E3779B97F4A7C15ull + Bits(channel);
  return h ^ (h >> 29);
}

MaterialId MaterialTable::Intern(const Material& material) {
  if (auto it = index_.find(material); it != index_.end()) return it->second;
  // Checked before the cast below: id 65536 would wrap to 0 and alias the default material.
  if (materials_.size() >= kMaxMaterials)
    throw ValueError("more than " + std::to_string(kMaxMaterials) + " distinct materials in one world");
  const auto id = static_cast<MaterialId>(materials_.size());
  materials_.push_back(material);
  index_.emplace(material, id);
  return id;
}

}  // namespace evac

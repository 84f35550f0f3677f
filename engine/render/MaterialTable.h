// The distinct materials of one World, each held once. A renderer keeps a two-byte index into
// its World's table instead of the material itself: a horde draws tens of thousands of parts
// from a few dozen materials, and the draw walk reads the index with the mesh and the flags.
// Entry 0 is the default material (white, lit, opaque), so a renderer made before any World
// exists, or never given a material, reads the default without a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"

namespace evac {

using MaterialId = uint16_t;

class MaterialTable {
 public:
  static constexpr MaterialId kDefault = 0;
  static constexpr size_t kMaxMaterials = 65536;  // what a MaterialId can name

  MaterialTable();

  // The index of `material`, added when it is new. Throws ValueError once the World holds
  // kMaxMaterials distinct materials (a script making a new colour every frame).
  MaterialId Intern(const Material& material);
  const Material& operator[](MaterialId id) const noexcept { return materials_[id]; }
  size_t size() const noexcept { return materials_.size(); }

  static const Material& Default() noexcept;

 private:
  struct Hash {
    size_t operator()(const Material& m) const noexcept;
  };
  std::vector<Material> materials_;
  std::unordered_map<Material, MaterialId, Hash> index_;
};

}  // namespace evac

// Draws one primitive mesh with a material at its object's transform. Swapping the look of an
// object (a hit flash, a dead zombie's grey) is one call: SetMaterial(other); the renderer
// reads it when it draws. The material itself sits once in the World's MaterialTable: a
// renderer holds its index, and what the draw walk reads of a renderer (index, mesh, flags,
// list slot) fits the 64 bytes of one cache line.
#pragma once

#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTable.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class MeshRenderer : public Behaviour {
 public:
  // A zombie has a couple of dozen renderers, so the fields are packed: 64 bytes in all.
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  bool castShadow = false;  // true: a soft blob shadow on the ground below (characters)

  // The material drawn; authored inline as "material". Reading it needs the renderer's World
  // to be the current one (as every frame's code has it).
  const Material& material() const noexcept;
  void SetMaterial(const Material& value);
  // Its index in the current World's MaterialTable: equal indices are equal materials.
  MaterialId materialId() const noexcept { return material_; }
  void SetMaterialId(MaterialId id) noexcept { material_ = id; }
  // World-space box around the transformed mesh.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  uint32_t renderSlot_ = StableList<MeshRenderer>::kNotListed;
  MaterialId material_ = MaterialTable::kDefault;
  friend uint32_t& StableListSlot(MeshRenderer& x) { return x.renderSlot_; }
};

// The box around `local` carried through the object-to-world matrix `m`.
Bounds TransformBounds(const Matrix4x4& m, Bounds local);

}  // namespace evac

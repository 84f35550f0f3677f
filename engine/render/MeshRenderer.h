// Draws one primitive mesh with a material at its object's transform. Swapping the look of an
// object (a hit flash, a dead zombie's grey) is one call: SetMaterial(other), or assigning
// `material`; the renderer reads it when it draws.
#pragma once

#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class MeshRenderer : public Behaviour {
 public:
  // A zombie has a couple of dozen renderers, so the fields are packed: 80 bytes in all.
  Material material;
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  bool castShadow = false;  // true: a soft blob shadow on the ground below (characters)

  void SetMaterial(const Material& value) { material = value; }
  // World-space box around the transformed mesh.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  uint32_t renderSlot_ = StableList<MeshRenderer>::kNotListed;
  friend uint32_t& StableListSlot(MeshRenderer& x) { return x.renderSlot_; }
};

// The box around `local` carried through the object-to-world matrix `m`.
Bounds TransformBounds(const Matrix4x4& m, Bounds local);

}  // namespace evac

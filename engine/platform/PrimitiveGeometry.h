// The vertex data of the built-in meshes at the sizes PrimitiveMesh.h promises, built on the
// CPU once and uploaded by the renderer. Normals point outwards; uv runs 0..1 over each face.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/PrimitiveMesh.h"

namespace evac {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
};

struct PrimitiveGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;

  static PrimitiveGeometry Build(PrimitiveMesh mesh);
};

}  // namespace evac

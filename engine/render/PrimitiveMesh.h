// The built-in meshes every renderer draws from, with the sizes the platform builds them at
// (the usual editor primitives, so authored scales read as expected):
//   Cube 1 m, Sphere 1 m across, Capsule and Cylinder 1 m across and 2 m tall along y,
//   Plane 10 m x 10 m in xz facing +y, Quad 1 m x 1 m in xy facing -z (towards a camera
//   that looks along +z). All are centred on the object's origin.
#pragma once

#include <cstdint>

#include "engine/math/Bounds.h"

namespace evac {

template <class E>
struct EnumNames;

enum class PrimitiveMesh : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr const char* names[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
};

// Object-space bounds of a primitive.
constexpr Bounds LocalBoundsOf(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Cube:
    case PrimitiveMesh::Sphere: return Bounds(Vector3::zero(), Vector3{1, 1, 1});
    case PrimitiveMesh::Capsule:
    case PrimitiveMesh::Cylinder: return Bounds(Vector3::zero(), Vector3{1, 2, 1});
    case PrimitiveMesh::Plane: return Bounds(Vector3::zero(), Vector3{10, 0, 10});
    case PrimitiveMesh::Quad: return Bounds(Vector3::zero(), Vector3{1, 1, 0});
  }
  return {};
}

}  // namespace evac

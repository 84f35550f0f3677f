// The world-space volume of a collider: what the collision world, the queries and the debug
// view work from. Computed from the collider's fields and its object's transform.
#pragma once

#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace evac {

struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };

  Kind kind = Kind::Sphere;
  int axis = 1;              // capsule axis in the rotated frame: 0 = x, 1 = y, 2 = z
  Vector3 center;            // [Units: m] world position of the volume's centre
  Quaternion rotation;       // world orientation (box, capsule)
  Vector3 halfExtents;       // [Units: m] box only, already scaled
  float radius = 0;          // [Units: m] sphere and capsule, already scaled
  float halfHeight = 0;      // [Units: m] capsule: half the distance between the cap centres

  // Unit direction of the capsule's segment in world space.
  Vector3 AxisDirection() const;
  // The capsule's segment end points (both equal to the centre for a sphere).
  void Segment(Vector3& a, Vector3& b) const;
  // World axis-aligned box around the volume (tight for all three kinds).
  Bounds bounds() const;

  // Exact, field-by-field: a change too small for Quaternion's == must still resync.
  bool SameAs(const ColliderShape& o) const;

  // q * v, with a shortcut for a rotation about the vertical (a walking character's volumes):
  // the terms of the zero x and z drop out exactly, so the answer is the same number.
  static Vector3 Rotate(const Quaternion& q, Vector3 v) {
    if (q.x != 0 || q.z != 0) return q * v;
    const float tx = (q.y * v.z) * 2.0f, tz = -((q.y * v.x) * 2.0f);
    return {(v.x + tx * q.w) + q.y * tz, v.y, (v.z + tz * q.w) - q.y * tx};
  }
};

}  // namespace evac

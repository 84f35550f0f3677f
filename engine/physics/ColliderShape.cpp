/*
 * Derives a capsule's axis and end points, the enclosing axis-aligned box and an exact comparison
 * from a shape's own fields, caching nothing.
 */
#include "engine/physics/ColliderShape.h"

#include <cmath>

namespace evac {

namespace {
// Any value other than 0 or 2 falls back to y.
Vector3 UnitAxis(int axis) {
  return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

Vector3 ColliderShape::AxisDirection() const { return rotation * UnitAxis(axis); }

void ColliderShape::Segment(Vector3& a, Vector3& b) const {
  if (kind != Kind::Capsule || halfHeight <= 0) {
    a = b = center;
    return;
  }
  Vector3 d = AxisDirection() * halfHeight;
  a = center - d;
  b = center + d;
}

Bounds ColliderShape::bounds() const {
  Bounds out;
  out.center = center;
  switch (kind) {
    case Kind::Sphere:
      out.extents = {radius, radius, radius};
      break;
    case Kind::Capsule:
      out.extents = Abs(AxisDirection()) * halfHeight + Vector3{radius, radius, radius};
      break;
    case Kind::Box: {
      Vector3 ax = Abs(rotation * Vector3::right()), ay = Abs(rotation * Vector3::up()),
              az = Abs(rotation * Vector3::forward());
      // Each world extent sums what the three rotated half edges reach along it: half extents of 1
      // turned 45 degrees about y give about 1.41 on x and z.
      out.extents = ax * halfExtents.x + ay * halfExtents.y + az * halfExtents.z;
      break;
    }
  }
  return out;
}

// A quaternion and its negation turn alike but compare unequal here, so equal-looking shapes can
// still count as changed.
bool ColliderShape::SameAs(const ColliderShape& o) const {
  return kind == o.kind && axis == o.axis && center == o.center && rotation.x == o.rotation.x &&
         rotation.y == o.rotation.y && rotation.z == o.rotation.z && rotation.w == o.rotation.w &&
         halfExtents == o.halfExtents && radius == o.radius && halfHeight == o.halfHeight;
}

}  // namespace evac

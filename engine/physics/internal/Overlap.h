// Closed-form distance and overlap tests between collider volumes. Every test counts touching
// as overlapping, as Bounds does. Box against capsule goes to Bullet's GJK instead.
#pragma once

#include <algorithm>

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderShape.h"

namespace evac::overlap {

inline float SqrDistancePointSegment(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  float t = len2 > 0 ? Vector3::Dot(p - a, ab) / len2 : 0.0f;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return (a + ab * t - p).sqrMagnitude();
}
float SqrDistanceSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2);
// Squared distance from p to a (rotated) box; 0 inside.
float SqrDistancePointBox(Vector3 p, const ColliderShape& box);
// A sphere against any volume.
bool SphereOverlaps(Vector3 center, float radius, const ColliderShape& shape);

// A volume ready for sphere tests: segment ends worked out, the box's rotation inverted.
struct Probe {
  Vector3 a, b;         // sphere: both the centre; capsule: the segment; box: a = centre
  Quaternion inverse;   // box only
  Vector3 half;         // box only
  float radius = 0;     // sphere and capsule
  bool box = false;

  static Probe Of(const ColliderShape& s);
  static float Positive(float v) { return v > 0 ? v : 0; }
  bool SphereOverlaps(Vector3 center, float r) const {
    if (box) {
      Vector3 local = inverse * (center - a);
      const float dx = Positive(std::fabs(local.x) - half.x), dy = Positive(std::fabs(local.y) - half.y),
                  dz = Positive(std::fabs(local.z) - half.z);
      return dx * dx + dy * dy + dz * dz <= r * r;
    }
    const float reach = r + radius;
    if (a == b) return (center - a).sqrMagnitude() <= reach * reach;
    return SqrDistancePointSegment(center, a, b) <= reach * reach;
  }
};
// Two oriented boxes, by separating axes.
bool BoxBoxOverlap(const ColliderShape& a, const ColliderShape& b);
// A box turned about the vertical only (a walking character's volumes): its x and z axes on the
// ground plane, worked out once per sync instead of once per pair.
struct Yaw {
  float xx = 1, xz = 0;  // the box's x axis in world x and z
  float zx = 0, zz = 1;  // its z axis
};
inline bool IsUpright(const Quaternion& q) { return q.x == 0 && q.z == 0; }
Yaw YawOf(const ColliderShape& box);
// YawOf and ColliderShape::bounds for an upright box, straight from the rotation's y and w:
// the same numbers (the terms with the zero x and z drop out exactly), a few operations
// instead of three rotated axes.
inline Yaw UprightYaw(const Quaternion& q) {
  const float twoY = q.y * 2.0f;
  const float c = 1.0f - q.y * twoY, s = twoY * q.w;
  return {c, -s, s, c};
}
inline Bounds UprightBoxBounds(const ColliderShape& box, const Yaw& yaw) {
  Bounds out;
  out.center = box.center;
  const Vector3 h = box.halfExtents;
  out.extents = {std::fabs(yaw.xx) * h.x + std::fabs(yaw.zx) * h.z, h.y, std::fabs(yaw.xz) * h.x + std::fabs(yaw.zz) * h.z};
  return out;
}
// BoxBoxOverlap for two upright boxes, with their yaws.
bool UprightBoxBoxOverlap(const ColliderShape& a, const Yaw& ya, const ColliderShape& b, const Yaw& yb);
// The box-capsule pair the way Bullet's GJK settles it, for an upright box (its yaw given) and
// a capsule standing straight up (a character's): the distance from the capsule's segment to
// the box's core (the box less the margin Bullet rounds its edges by) against the radius plus
// that margin, touching within 1e-4 m as the GJK test counts it.
bool UprightBoxStandingCapsuleOverlap(const ColliderShape& box, const Yaw& yaw, const ColliderShape& capsule);
// True when a standing capsule (its centre's path from `from` to `to`, its radius and half
// height) stays farther than `clearance` from the upright box all the way: a cheap, sure way
// to leave the box out of a sweep or a contact test. False says nothing.
bool StandingCapsulePathClear(const ColliderShape& box, const Yaw& yaw, Vector3 from, Vector3 to, float radius,
                              float halfHeight, float clearance);
// Whether the capsule's segment stands straight up.
inline bool StandsUp(const ColliderShape& capsule) {
  return capsule.kind == ColliderShape::Kind::Capsule && capsule.axis == 1 && IsUpright(capsule.rotation);
}
// The margin Bullet's box shape is made with (ColliderRecord's shape): inside the box, rounding
// its edges.
inline float BoxMargin(const Vector3& halfExtents) {
  const float smallest = std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
  return std::min(1e-3f, smallest * 0.25f);
}
// True when the pair has a closed form here (everything but box-capsule).
bool HasClosedForm(const ColliderShape& a, const ColliderShape& b);
// Only for pairs with HasClosedForm.
bool ClosedFormOverlap(const ColliderShape& a, const ColliderShape& b);

}  // namespace evac::overlap

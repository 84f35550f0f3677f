#include "engine/physics/internal/Overlap.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"

namespace evac::overlap {

using Kind = ColliderShape::Kind;

// Closest points of two segments (clamped parameters, degenerate segments handled).
float SqrDistanceSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
  constexpr float kTiny = 1e-12f;
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return r.sqrMagnitude();
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = Vector3::Dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = Vector3::Dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return (p1 + d1 * s - (p2 + d2 * t)).sqrMagnitude();
}

float SqrDistancePointBox(Vector3 p, const ColliderShape& box) {
  Vector3 local = Quaternion::Inverse(box.rotation) * (p - box.center);
  const Vector3 h = box.halfExtents;
  Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
  return (local - clamped).sqrMagnitude();
}

bool SphereOverlaps(Vector3 center, float radius, const ColliderShape& s) {
  switch (s.kind) {
    case Kind::Sphere: {
      float r = radius + s.radius;
      return (center - s.center).sqrMagnitude() <= r * r;
    }
    case Kind::Capsule: {
      Vector3 a, b;
      s.Segment(a, b);
      float r = radius + s.radius;
      return SqrDistancePointSegment(center, a, b) <= r * r;
    }
    case Kind::Box:
      return SqrDistancePointBox(center, s) <= radius * radius;
  }
  return false;
}

Probe Probe::Of(const ColliderShape& s) {
  Probe p;
  if (s.kind == Kind::Box) {
    p.box = true;
    p.a = p.b = s.center;
    p.inverse = Quaternion::Inverse(s.rotation);
    p.half = s.halfExtents;
    return p;
  }
  s.Segment(p.a, p.b);
  p.radius = s.radius;
  return p;
}

Yaw YawOf(const ColliderShape& box) {
  const Vector3 x = box.rotation * Vector3{1, 0, 0}, z = box.rotation * Vector3{0, 0, 1};
  return {x.x, x.z, z.x, z.z};
}

// The boxes are prisms along y, so the six face axes settle it; the edge axes are the same
// directions again.
bool UprightBoxBoxOverlap(const ColliderShape& a, const Yaw& ya, const ColliderShape& b, const Yaw& yb) {
  constexpr float kParallel = 1e-6f;  // as in the general test below
  const Vector3 d = b.center - a.center;
  if (std::fabs(d.y) > a.halfExtents.y + b.halfExtents.y +
                           kParallel * (b.halfExtents.x + b.halfExtents.y + b.halfExtents.z) ||
      std::fabs(d.y) > a.halfExtents.y + b.halfExtents.y +
                           kParallel * (a.halfExtents.x + a.halfExtents.y + a.halfExtents.z))
    return false;
  const Vector3 ax{ya.xx, 0, ya.xz}, az{ya.zx, 0, ya.zz};
  const Vector3 bx{yb.xx, 0, yb.xz}, bz{yb.zx, 0, yb.zz};
  const float xx = std::fabs(ax.x * bx.x + ax.z * bx.z) + kParallel, xz = std::fabs(ax.x * bz.x + ax.z * bz.z) + kParallel;
  const float zx = std::fabs(az.x * bx.x + az.z * bx.z) + kParallel, zz = std::fabs(az.x * bz.x + az.z * bz.z) + kParallel;
  const Vector3 ha = a.halfExtents, hb = b.halfExtents;
  // Along a's x and z, then b's x and z (the zero couplings with y count kParallel each).
  if (std::fabs(d.x * ax.x + d.z * ax.z) > ha.x + hb.x * xx + hb.y * kParallel + hb.z * xz) return false;
  if (std::fabs(d.x * az.x + d.z * az.z) > ha.z + hb.x * zx + hb.y * kParallel + hb.z * zz) return false;
  if (std::fabs(d.x * bx.x + d.z * bx.z) > hb.x + ha.x * xx + ha.y * kParallel + ha.z * zx) return false;
  if (std::fabs(d.x * bz.x + d.z * bz.z) > hb.z + ha.x * xz + ha.y * kParallel + ha.z * zz) return false;
  return true;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge-edge
// cross products. Touching (equal projections) counts as overlapping.
bool BoxBoxOverlap(const ColliderShape& a, const ColliderShape& b) {
  if (IsUpright(a.rotation) && IsUpright(b.rotation)) return UprightBoxBoxOverlap(a, YawOf(a), b, YawOf(b));
  const Vector3 ua[3] = {a.rotation * Vector3{1, 0, 0}, a.rotation * Vector3{0, 1, 0}, a.rotation * Vector3{0, 0, 1}};
  const Vector3 ub[3] = {b.rotation * Vector3{1, 0, 0}, b.rotation * Vector3{0, 1, 0}, b.rotation * Vector3{0, 0, 1}};
  const float ha[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float hb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  const Vector3 d = b.center - a.center;
  // R[i][j] = a's axis i in b's axis j; the small term keeps near-parallel edge axes (whose
  // cross product is almost zero) from separating boxes that touch.
  constexpr float kParallel = 1e-6f;
  float r[3][3], absR[3][3], t[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = Vector3::Dot(d, ua[i]);
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Vector3::Dot(ua[i], ub[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool UprightBoxStandingCapsuleOverlap(const ColliderShape& box, const Yaw& yaw, const ColliderShape& capsule) {
  const float margin = BoxMargin(box.halfExtents);
  const Vector3 core = box.halfExtents - Vector3{margin, margin, margin};
  // The segment's foot in the box's plan, and the gap between their height ranges.
  const Vector3 d = capsule.center - box.center;
  const float x = std::fabs(d.x * yaw.xx + d.z * yaw.xz), z = std::fabs(d.x * yaw.zx + d.z * yaw.zz);
  const float gapX = std::max(x - core.x, 0.0f), gapZ = std::max(z - core.z, 0.0f);
  const float gapY = std::max(std::fabs(d.y) - capsule.halfHeight - core.y, 0.0f);
  const float reach = capsule.radius + margin + 1e-4f;
  return gapX * gapX + gapY * gapY + gapZ * gapZ <= reach * reach;
}

bool StandingCapsulePathClear(const ColliderShape& box, const Yaw& yaw, Vector3 from, Vector3 to, float radius,
                              float halfHeight, float clearance) {
  // The segment's sweep lies within its plan path times the height range it spans; the box
  // grown by the radius and the clearance on every side (in the box's own axes) missing that
  // prism keeps every point of the two apart by more than radius plus clearance.
  const float e = radius + clearance;
  const Vector3 d0 = from - box.center, d1 = to - box.center;
  const Vector3 h = box.halfExtents;
  if (std::min(d0.y, d1.y) - halfHeight > h.y + e || std::max(d0.y, d1.y) + halfHeight < -h.y - e) return true;
  // The plan path against the grown footprint, clipped one axis at a time.
  const float a0[2] = {d0.x * yaw.xx + d0.z * yaw.xz, d0.x * yaw.zx + d0.z * yaw.zz};
  const float a1[2] = {d1.x * yaw.xx + d1.z * yaw.xz, d1.x * yaw.zx + d1.z * yaw.zz};
  const float half[2] = {h.x + e, h.z + e};
  float t0 = 0, t1 = 1;
  for (int axis = 0; axis < 2; ++axis) {
    const float start = a0[axis], step = a1[axis] - start, lim = half[axis];
    if (std::fabs(step) < 1e-12f) {
      if (start > lim || start < -lim) return true;
      continue;
    }
    float enter = (-lim - start) / step, leave = (lim - start) / step;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return true;
  }
  return false;
}

bool HasClosedForm(const ColliderShape& a, const ColliderShape& b) {
  if (a.kind == Kind::Box && b.kind == Kind::Box) return true;
  return a.kind != Kind::Box ? (b.kind != Kind::Box || a.kind == Kind::Sphere) : b.kind == Kind::Sphere;
}

bool ClosedFormOverlap(const ColliderShape& a, const ColliderShape& b) {
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBoxOverlap(a, b);
  if (a.kind == Kind::Sphere) return SphereOverlaps(a.center, a.radius, b);
  if (b.kind == Kind::Sphere) return SphereOverlaps(b.center, b.radius, a);
  // Both capsules.
  Vector3 a0, a1, b0, b1;
  a.Segment(a0, a1);
  b.Segment(b0, b1);
  float r = a.radius + b.radius;
  return SqrDistanceSegmentSegment(a0, a1, b0, b1) <= r * r;
}

}  // namespace evac::overlap

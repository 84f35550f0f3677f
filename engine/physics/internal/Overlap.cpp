#include "engine/physics/internal/Overlap.h"

#include <algorithm>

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

bool HasClosedForm(const ColliderShape& a, const ColliderShape& b) {
  return a.kind != Kind::Box ? (b.kind != Kind::Box || a.kind == Kind::Sphere) : b.kind == Kind::Sphere;
}

bool ClosedFormOverlap(const ColliderShape& a, const ColliderShape& b) {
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

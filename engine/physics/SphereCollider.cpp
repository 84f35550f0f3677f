#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace evac {

ColliderShape SphereCollider::WorldShape() const {
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.rotation = t.rotation();
  s.center = t.position() + s.rotation * Vector3::Scale(center, scale);
  s.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return s;
}

}  // namespace evac

#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace evac {

ColliderShape BoxCollider::WorldShape() const {
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.rotation = t.rotation();
  s.center = t.position() + s.rotation * Vector3::Scale(center, scale);
  s.halfExtents = Vector3{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)} * 0.5f;
  return s;
}

}  // namespace evac

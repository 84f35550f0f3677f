/*
 * Places the local sphere in the world for a given pose: its offset is scaled, then turned, then
 * moved.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace evac {

ColliderShape SphereCollider::ShapeAt(const Transform::WorldPose& pose) const {
  const Vector3 scale = pose.scale;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.rotation = pose.rotation;
  s.center = pose.position + s.rotation * Vector3::Scale(center, scale);
  // Scale (1, -3, 2) with radius 0.5 gives 1.5: a mirrored axis counts by its size.
  s.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return s;
}

}  // namespace evac

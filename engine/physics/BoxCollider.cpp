/*
 * Turns the authored box into a world-space volume for a given pose.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace evac {

ColliderShape BoxCollider::ShapeAt(const Transform::WorldPose& pose) const {
  const Vector3 scale = pose.scale;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.rotation = pose.rotation;
  s.center = pose.position + s.rotation * Vector3::Scale(center, scale);
  // fabs keeps a mirrored axis positive: size 2 at scale -3 gives 3.
  s.halfExtents = Vector3{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)} * 0.5f;
  return s;
}

}  // namespace evac

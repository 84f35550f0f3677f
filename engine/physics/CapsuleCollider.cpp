/*
 * Builds the world-space capsule for a pose, folding a non-uniform scale into one radius and one
 * segment length.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace evac {

ColliderShape CapsuleCollider::ShapeAt(const Transform::WorldPose& pose) const {
  const Vector3 scale = pose.scale;
  const int axis = std::clamp(direction, 0, 2);
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y), sz = std::fabs(scale.z);
  const float along = axis == 0 ? sx : (axis == 1 ? sy : sz);
  // The cross-section stays round, so the larger scale wins: along y at scale (1, 2, 3), radius
  // 0.5 and height 2 give radius 1.5 and half height 0.5.
  const float across = axis == 0 ? std::max(sy, sz) : (axis == 1 ? std::max(sx, sz) : std::max(sx, sy));
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = axis;
  s.rotation = pose.rotation;
  s.center = pose.position + s.rotation * Vector3::Scale(center, scale);
  s.radius = std::fabs(radius) * across;
  // A capsule shorter than its diameter is a sphere.
  s.halfHeight = std::max(0.0f, std::fabs(height) * along * 0.5f - s.radius);
  return s;
}

}  // namespace evac

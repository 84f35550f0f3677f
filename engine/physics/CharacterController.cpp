/*
 * Builds the controller's upright capsule and hands its moves to the physics system it is
 * registered with.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace evac {

ColliderShape CharacterController::ShapeAt(const Transform::WorldPose& pose) const {
  const Vector3 scale = pose.scale;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = 1;
  s.center = pose.position + Vector3::Scale(center, scale);
  s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
  // The caps take one radius off each end: height 2 and radius 0.5 at unit scale leave 0.5, while
  // a height below the diameter leaves 0, a sphere.
  s.halfHeight = std::max(0.0f, std::fabs(height * scale.y) * 0.5f - s.radius);
  return s;
}

CollisionFlags CharacterController::Move(Vector3 delta) {
  if (!system_) return CollisionFlags::None;  // disabled or inactive: stays where it is
  return system_->MoveController(*this, delta);
}

}  // namespace evac

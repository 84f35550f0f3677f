// A box-shaped collision volume, oriented with its object.
#pragma once

#include <cmath>

#include "engine/physics/Collider.h"

namespace evac {

class BoxCollider final : public Collider {
 public:
  Vector3 center;             // [Units: m] local offset of the box's centre
  Vector3 size{1, 1, 1};      // [Units: m] [Limit: > 0 on each axis] local size, scaled by lossyScale

  BoxCollider() : Collider(Volume::Box) {}
  ColliderShape WorldShape() const override { return ShapeAt(transform().worldPose()); }
  // Inline: the collision world builds every moving box's volume with it every step.
  ColliderShape ShapeAt(const Transform::WorldPose& pose) const {
    const Vector3 scale = pose.scale;
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.rotation = pose.rotation;
    s.center = pose.position + ColliderShape::Rotate(s.rotation, Vector3::Scale(center, scale));
    s.halfExtents = Vector3{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)} * 0.5f;
    return s;
  }
  LocalVolume local() const noexcept { return {center, size}; }

  static void Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size).Positive();
  }
};

}  // namespace evac

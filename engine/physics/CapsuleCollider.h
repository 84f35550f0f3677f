// A capsule-shaped collision volume: a segment along one local axis, swept by a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace evac {

class CapsuleCollider final : public Collider {
 public:
  Vector3 center;         // [Units: m] local offset of the capsule's centre
  float radius = 0.5f;    // [Units: m] [Limit: > 0] scaled by the larger of the two other axes
  float height = 2.0f;    // [Units: m] [Limit: > 0] end to end, caps included; scaled by the axis
  int direction = 1;      // [Limit: 0..2] local axis: 0 = x, 1 = y, 2 = z

  CapsuleCollider() : Collider(Volume::Capsule) {}
  ColliderShape WorldShape() const override { return ShapeAt(transform().worldPose()); }
  ColliderShape ShapeAt(const Transform::WorldPose& pose) const;
  LocalVolume local() const noexcept { return {center, {radius, height, static_cast<float>(direction)}}; }

  static void Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius).Positive();
    t.Field("height", &CapsuleCollider::height).Positive();
    t.Field("direction", &CapsuleCollider::direction).Range(0, 2);
  }
};

}  // namespace evac

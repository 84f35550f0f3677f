// A box-shaped collision volume, oriented with its object.
#pragma once

#include "engine/physics/Collider.h"

namespace evac {

class BoxCollider final : public Collider {
 public:
  Vector3 center;             // [Units: m] local offset of the box's centre
  Vector3 size{1, 1, 1};      // [Units: m] [Limit: > 0 on each axis] local size, scaled by lossyScale

  BoxCollider() : Collider(Volume::Box) {}
  ColliderShape WorldShape() const override { return ShapeAt(transform().worldPose()); }
  ColliderShape ShapeAt(const Transform::WorldPose& pose) const;
  LocalVolume local() const noexcept { return {center, size}; }

  static void Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size).Positive();
  }
};

}  // namespace evac

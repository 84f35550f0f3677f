// A sphere-shaped collision volume (pickups, trigger zones, bullets).
#pragma once

#include "engine/physics/Collider.h"

namespace evac {

class SphereCollider final : public Collider {
 public:
  Vector3 center;         // [Units: m] local offset of the sphere's centre
  float radius = 0.5f;    // [Units: m] [Limit: > 0] scaled by the largest axis of lossyScale

  SphereCollider() : Collider(Volume::Sphere) {}
  ColliderShape WorldShape() const override { return ShapeAt(transform().worldPose()); }
  ColliderShape ShapeAt(const Transform::WorldPose& pose) const;
  LocalVolume local() const noexcept { return {center, {radius, 0, 0}}; }

  static void Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius).Positive();
  }
};

}  // namespace evac

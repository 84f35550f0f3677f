// A sphere-shaped collision volume (pickups, trigger zones, bullets).
#pragma once

#include "engine/physics/Collider.h"

namespace evac {

class SphereCollider final : public Collider {
 public:
  Vector3 center;         // [Units: m] local offset of the sphere's centre
  float radius = 0.5f;    // [Units: m] [Limit: > 0] scaled by the largest axis of lossyScale

  ColliderShape WorldShape() const override;
  LocalVolume localVolume() const override { return {center, {radius, 0, 0}}; }

  static void Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius).Positive();
  }
};

}  // namespace evac

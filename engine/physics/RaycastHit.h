// What a ray query hit: the collider, the point and surface normal, and the distance along the ray.
#pragma once

#include "engine/math/Vector3.h"

namespace evac {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;         // [Units: m] world
  Vector3 normal;        // unit, world, facing the ray's origin
  float distance = 0;    // [Units: m] from the origin along the ray
};

}  // namespace evac

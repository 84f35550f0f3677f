// One segment of the collider wireframe that the debug view (F2) draws.
#pragma once

#include "engine/math/Vector3.h"

namespace evac {

struct PhysicsDebugLine {
  Vector3 from;      // [Units: m] world
  Vector3 to;        // [Units: m] world
  bool trigger = false;
  bool body = false;  // belongs to a Rigidbody or a CharacterController
};

}  // namespace evac

// Marks an object (and the colliders on it and its children) as a moving body. Bodies are moved
// by their transforms, never by forces: the engine simulates no dynamics. Trigger events need a
// body, a Rigidbody or a CharacterController, on at least one side of the pair.
#pragma once

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace evac {

class Rigidbody final : public Behaviour {
 public:
  bool isKinematic = true;  // kept for authored data; every body is moved by its transform
  bool useGravity = false;  // kept for authored data; nothing falls on its own

  static void Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("useGravity", &Rigidbody::useGravity);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace evac

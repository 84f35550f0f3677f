// Base of every collision volume (box, sphere, capsule, character controller). A collider takes
// part in the collision world while it is enabled and its object is active; it follows its
// object's transform, scale included, at every physics step.
#pragma once

#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace evac {

class PhysicsSystem;
class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // World axis-aligned box around the volume, from the transform as it is now.
  Bounds bounds() const { return WorldShape().bounds(); }
  // The Rigidbody on this object or the nearest parent that has one; null for static colliders.
  Rigidbody* attachedRigidbody() const;
  // The volume in world space, from the fields and the transform as they are now.
  virtual ColliderShape WorldShape() const = 0;
  // The authored fields the world volume builds on, before the transform: while they and the
  // transform's pose stay as they were, so does the world volume. Each kind has a local() and
  // a ShapeAt(pose) of its own, which the collision world calls through volume() every step
  // without a virtual call.
  struct LocalVolume {
    Vector3 center;
    Vector3 dimensions;  // box: size; sphere: radius; capsule: radius, height, direction
    // Exact, field by field, like ColliderShape::SameAs.
    bool SameAs(const LocalVolume& o) const { return center == o.center && dimensions == o.dimensions; }
  };
  enum class Volume : uint8_t { Box, Sphere, Capsule, Controller };
  Volume volume() const noexcept { return volume_; }
  // Increases with every collider made; queries return colliders in this order.
  uint64_t creationOrder() const noexcept { return creationOrder_; }

  static void Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
  }

 protected:
  explicit Collider(Volume volume);
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend class CharacterController;
  uint64_t creationOrder_;
  PhysicsSystem* system_ = nullptr;  // set while registered
  int32_t slot_ = -1;                // index in the system's table while registered
  Volume volume_;

 public:
  // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and blocks nothing. Declared last, so
  // each kind's own fields come right after it: the collision world reads them together at
  // every step.
  bool isTrigger = false;
};

}  // namespace evac

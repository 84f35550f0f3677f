// A character's upright capsule, moved by Move(delta) with a sweep-and-slide against the solid
// colliders: it slides along walls, stops in corners and never ends inside a solid. It is a
// body for trigger events (its own capsule only; colliders on child objects are not part of it)
// and a solid for other controllers.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace evac {

// Which parts of the capsule touched something during the last Move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController final : public Collider {
 public:
  // The capsule stays upright whatever the rotation, and `center` is not rotated, so turning the
  // character never moves the capsule into a wall. `isTrigger` is ignored: a controller is solid.
  float radius = 0.5f;       // [Units: m] [Limit: > 0] scaled by the larger of lossyScale x, z
  float height = 2.0f;       // [Units: m] [Limit: > 0] end to end, caps included; scaled by y
  Vector3 center;            // [Units: m] offset of the capsule's centre from the position
  float skinWidth = 0.08f;   // [Units: m] [Limit: >= 0] gap kept between the capsule and solids
  float stepOffset = 0.3f;   // [Units: m] [Limit: >= 0] ledges up to this high are stepped onto
  float slopeLimit = 45.0f;  // [Units: degrees] [Limit: 0..90] steeper surfaces act as walls

  // Moves by `delta` (world space, metres) as far as the solids allow; writes the position.
  CollisionFlags Move(Vector3 delta);
  bool isGrounded() const noexcept { return Any(flags_ & CollisionFlags::Below); }
  CollisionFlags collisionFlags() const noexcept { return flags_; }
  // [Units: m/s] the distance actually moved by the last Move, over the frame time.
  Vector3 velocity() const noexcept { return velocity_; }

  CharacterController() : Collider(Volume::Controller) {}
  ColliderShape WorldShape() const override { return ShapeAt(transform().worldPose()); }
  ColliderShape ShapeAt(const Transform::WorldPose& pose) const;
  LocalVolume local() const noexcept { return {center, {radius, height, 0}}; }

  static void Reflect(TypeBuilder<CharacterController>& t) {
    t.Field("radius", &CharacterController::radius).Positive();
    t.Field("height", &CharacterController::height).Positive();
    t.Field("center", &CharacterController::center);
    t.Field("skinWidth", &CharacterController::skinWidth).Min(0);
    t.Field("stepOffset", &CharacterController::stepOffset).Min(0);
    t.Field("slopeLimit", &CharacterController::slopeLimit).Range(0, 90);
    t.ReadOnly<bool>("isGrounded", &CharacterController::isGrounded);
    t.ReadOnly<Vector3>("velocity", &CharacterController::velocity);
    t.Method("Move", &CharacterController::Move);
  }

 protected:

 private:
  friend class PhysicsSystem;
  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_;
};

}  // namespace evac

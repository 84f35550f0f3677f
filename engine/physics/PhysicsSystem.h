// The collision world of one World: keeps a Bullet collision object per live collider, follows
// the transforms at every physics step, delivers trigger enter / stay / exit and answers the
// queries behind the Physics facade. Bullet stays behind this header.
//
// Exits for a collider that leaves (disabled, deactivated, destroyed) are delivered at once,
// from the collider's OnDisable, while both colliders still exist; only behaviours that are
// still active and enabled hear them, so the side whose object is being deactivated or
// destroyed hears nothing, while its partner always does. Exits for pairs that stop
// overlapping come at the physics step, after the enters and stays.
//
// Queries see colliders where the last physics step, or the last CharacterController.Move, put
// them, with the layers their objects had then; SyncTransforms() brings them up to date at once
// (after a teleport, or fields set on a collider just added). Colliders are found through our
// own loose grid on the ground plane; Bullet does the exact shape work (GJK, sweeps, rays).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsDebugLine.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

namespace evac {

class CharacterController;
class Collider;
enum class CollisionFlags : uint8_t;

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void Step(float fixedDeltaTime) override;
  // Sizes the collider table for the colliders of the scene about to go live.
  void SceneStaged(std::span<GameObject* const> roots) override;
  // Brings every collider up to its transform now (a physics step does this first).
  void SyncTransforms();

  // Colliders of the mask's layers overlapping the sphere, triggers included, in creation order.
  void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out);
  int OverlapSphereCount(Vector3 center, float radius, uint32_t layerMask);
  // The nearest solid collider of the mask's layers along the ray (triggers too if asked).
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
               bool hitTriggers = false);

  // Every live collider's outline as world-space segments.
  void DebugLines(std::vector<PhysicsDebugLine>& out) const;

  // The layer collision matrix, from assets/project.json: colliders of layers that do not meet
  // are never paired (no test, no contact, no trigger events). Queries ignore it. A change
  // takes effect at the next step, which ends the contacts of pairs that stopped meeting.
  void SetLayersMeet(int layerA, int layerB, bool meet);
  bool LayersMeet(int layerA, int layerB) const;

  size_t colliderCount() const noexcept;
  size_t triggerContactCount() const noexcept;

  // --- used by the components --------------------------------------------------------------
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  // A Rigidbody or CharacterController on `owner` came or went: which colliders of its subtree
  // are bodies is re-read at the next step. (Re-parenting a collider under a body is picked up
  // when the collider or a body there is next enabled.)
  void MarkBodiesDirty(GameObject& owner);
  CollisionFlags MoveController(CharacterController& controller, Vector3 delta);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace evac

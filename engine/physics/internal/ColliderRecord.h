// Everything the collision world keeps about one live collider, in one place: where its
// object's pose and fields are read from and what they were at the last sync, the volume as
// last synced (for the grid, the narrowphase and the queries), the flags the pair scan filters
// on, the Bullet object and shape Bullet's narrowphase reads, and the cached answer to "does
// anyone on this collider's objects hear trigger events". The records sit in one pool by slot;
// a free slot has no collider (its Bullet object and buffers wait for the next one).
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/object/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/internal/Overlap.h"

namespace evac {

class GameObject;
class Transform;

// Laid out by who reads it: the pair test first (two lines), then the sync (one line).
struct alignas(64) ColliderRecord {
  // --- read by the pair test for every candidate that touches ---
  Bounds bounds;        // the volume's world box as last synced
  ColliderShape world;  // the volume as last synced
  overlap::Yaw yaw;      // an upright box's axes
  bool uprightBox = false;
  // Whether the collider's objects hear trigger events (see PhysicsSystem::Impl::Hears).
  uint64_t listenGeneration = 0;  // 0: never worked out
  uint32_t listenStep = 0;
  uint8_t listens = 0;
  // Its volume, flags or body changed since the last pair scan: its pairs are tested again.
  // A pair whose members both stayed as they were keeps its contact state untested.
  bool moved = false;

  // --- read by the sync for every record; a collider's object and transform never change ---
  Collider* collider = nullptr;  // null while the slot is free
  const GameObject* gameObject = nullptr;
  const Transform* transform = nullptr;
  uint64_t poseVersion = 0;     // the transform's pose as of the last sync (0: never)
  Collider::LocalVolume local;  // the collider's fields as of the last sync
  uint32_t layerBit = 0;        // 1 << the object's layer, as of the last sync
  bool controller = false;      // a CharacterController's capsule: always solid
  bool trigger = false;
  bool body = false;  // on (or under) a Rigidbody, or a controller's own capsule

  // --- read by Bullet's narrowphase and the sphere queries, through Ready() ---
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btConvexInternalShape> shape;
  overlap::Probe probe;  // the volume ready for sphere queries
  // The Bullet object's pose and the probe follow the volume only when asked for: most
  // volumes that move are never swept against, ray-tested or probed before they move again.
  bool narrowStale = false;
  ColliderRecord& Ready() {
    if (narrowStale) {
      const Quaternion& q = world.rotation;
      object->setWorldTransform(
          btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(world.center.x, world.center.y, world.center.z)));
      probe = overlap::Probe::Of(world);
      narrowStale = false;
    }
    return *this;
  }

  // --- read when events are built and delivered ---
  ObjectId id;
  uint64_t order = 0;   // the collider's creation order: events and query hits follow it
  ObjectId bodyObject;  // the object whose Rigidbody / controller makes this a body
  uint32_t listenOwnEpoch = 0, listenBodyEpoch = 0;  // the objects' epochs listens was worked out at
};

}  // namespace evac

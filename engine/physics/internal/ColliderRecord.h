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

// Laid out by who reads it: the pair test first, then the sync (one line of its own), then
// Bullet's side and the events.
struct ColliderRecord {
  // --- read by the pair test for every candidate that touches ---
  Bounds bounds;        // the volume's world box as last synced
  ColliderShape world;  // the volume as last synced
  overlap::Yaw yaw;      // an upright box's axes
  bool uprightBox = false;
  // Its volume, flags or body changed since the last pair scan: its pairs are tested again.
  // A pair whose members both stayed as they were keeps its contact state untested.
  bool moved = false;
  uint8_t listens = 0;
  // Whether the collider's objects hear trigger events (see PhysicsSystem::Impl::Hears).
  uint32_t listenStep = 0;
  uint64_t listenGeneration = 0;  // 0: never worked out

  // --- read by the sync for every record; a collider's object and transform never change ---
  Collider* collider = nullptr;  // null while the slot is free
  const GameObject* gameObject = nullptr;
  const Transform* transform = nullptr;
  uint64_t poseVersion = 0;     // the pose's version as of the last sync (0: never)
  // The transform it was read from: this one or an ancestor, with the parts between pinned
  // (each at its parent's origin, unturned and unscaled, while the pins hold).
  const Transform* poseFrom = nullptr;
  Collider::LocalVolume local;  // the collider's fields as of the last sync
  uint32_t layerBit = 0;        // 1 << the object's layer, as of the last sync
  int32_t layer = 0;            // the object's layer itself, then: the sync's quick compare
  Collider::Volume volume = Collider::Volume::Box;  // the collider's kind, which local and world follow
  bool controller = false;      // a CharacterController's capsule: always solid
  bool trigger = false;
  bool body = false;  // on (or under) a Rigidbody, or a controller's own capsule
  bool shaped = false;  // Bullet holds a shape for it (kept with the slot once made)
  // An upright box made by the sync keeps what its turn and scale gave it: while both stay the
  // same to the bit (and its fields, which clear this), a move of its pose only shifts the
  // centre by the same offset, and the sizes, the yaw and the bounds' extents stand.
  bool turnKept = false;
  Quaternion turnSeen;
  Vector3 scaleSeen;
  Vector3 offset;  // the centre less the pose's position

  // --- read by Bullet's narrowphase, through Ready() ---
  // The Bullet object's pose and its shape follow the volume only when asked for: most volumes
  // that move are never swept against or ray-tested before they move again.
  bool narrowStale = true;
  bool shapeStale = false;  // the shape was made for other dimensions
  int32_t slot = -1;        // Bullet's objects name their record by it
  // Made on the first call of Ready() and kept with the slot: most volumes (the crowd's trigger
  // boxes, which only ever meet boxes and spheres) never need them.
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btConvexInternalShape> shape;
  // Ready for Bullet: object, shape and pose.
  ColliderRecord& Ready() {
    if (narrowStale) Prepare();
    return *this;
  }
  void Prepare();
  // The volume ready for a sphere query, worked out for each query that meets it: queries are
  // few, and keeping it cost every record 60 bytes.
  overlap::Probe Probed() const { return overlap::Probe::Of(world); }

  // --- read when events are built and delivered ---
  ObjectId bodyObject;  // the object whose Rigidbody / controller makes this a body
  uint32_t listenOwnEpoch = 0, listenBodyEpoch = 0;  // the objects' epochs listens was worked out at
};

}  // namespace evac

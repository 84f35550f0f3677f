// Everything the collision world keeps about one live collider, in one place: the volume as
// last synced (for the grid, the narrowphase and the queries), the flags the pair scan filters
// on, the Bullet object and shape Bullet's narrowphase reads, and the cached answer to "does
// anyone on this collider's objects hear trigger events". The records sit in one array by
// slot; a free slot has no collider.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/object/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/internal/Overlap.h"

namespace evac {

class Collider;

struct ColliderRecord {
  // --- read by the step for every record ---
  Collider* collider = nullptr;  // null while the slot is free
  uint32_t layerBit = 0;     // 1 << the object's layer, as of the last sync
  bool controller = false;   // a CharacterController's capsule: always solid
  bool trigger = false;
  bool body = false;  // on (or under) a Rigidbody, or a controller's own capsule
  // Its volume, flags or body changed since the last pair scan: its pairs are tested again.
  // A pair whose members both stayed as they were keeps its contact state untested.
  bool moved = false;

  // --- read by the narrowphase and the queries ---
  ColliderShape world;  // the volume as last synced
  Bounds bounds;
  overlap::Probe probe;  // the volume ready for sphere queries
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btConvexInternalShape> shape;

  // --- read when events are built and delivered ---
  ObjectId id;
  uint64_t order = 0;     // the collider's creation order: events and query hits follow it
  ObjectId bodyObject;    // the object whose Rigidbody / controller makes this a body

  // --- whether the collider's objects hear trigger events (see PhysicsSystem::Impl::Hears) ---
  uint64_t listenGeneration = 0;  // 0: never worked out
  uint32_t listenOwnEpoch = 0, listenBodyEpoch = 0;
  uint32_t listenStep = 0;
  uint8_t listens = 0;
};

}  // namespace evac

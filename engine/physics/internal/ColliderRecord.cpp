#include "engine/physics/internal/ColliderRecord.h"

#include <algorithm>

namespace evac {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }

std::unique_ptr<btConvexInternalShape> MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule: {
      const float h = s.halfHeight * 2;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, h);
      return std::make_unique<btCapsuleShape>(s.radius, h);
    }
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Bullet keeps the margin inside the box and rounds the edges by it; keep it small so
      // the box a controller slides along is the box the game sees.
      const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(1e-3f, smallest * 0.25f));
      return box;
    }
  }
  return nullptr;
}

}  // namespace

void ColliderRecord::Prepare() {
  if (!object) {
    object = std::make_unique<btCollisionObject>();
    object->setUserIndex(slot);
  }
  object->setUserPointer(collider);
  if (!shape || shapeStale) {
    shape = MakeShape(world);
    shaped = true;
    shapeStale = false;
  }
  if (object->getCollisionShape() != shape.get()) object->setCollisionShape(shape.get());
  const Quaternion& q = world.rotation;
  object->setWorldTransform(
      btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(world.center.x, world.center.y, world.center.z)));
  narrowStale = false;
}

}  // namespace evac

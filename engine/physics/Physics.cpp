/*
 * Forwards the game's static queries to the physics system of the current World, looked up again
 * on every call, so no pointer is kept between worlds. When the lookup gives null, a query finds
 * nothing: an empty list, a count of 0 or false.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace evac {

namespace {
PhysicsSystem* System() {
  World* world = World::TryCurrent();
  return world ? world->systemAs<PhysicsSystem>(SystemSlot::Physics) : nullptr;
}
}  // namespace

void Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
  // Cleared ahead of the lookup, so results of an earlier call don't linger when there is no
  // system.
  out.clear();
  if (PhysicsSystem* s = System()) s->OverlapSphere(center, radius, layerMask, out);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, out);
  return out;
}

int Physics::OverlapSphereCount(Vector3 center, float radius, uint32_t layerMask) {
  PhysicsSystem* s = System();
  return s ? s->OverlapSphereCount(center, radius, layerMask) : 0;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                      bool hitTriggers) {
  PhysicsSystem* s = System();
  // Without a system, hit is not written: read it only after true.
  return s && s->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* s = System()) s->SyncTransforms();
}

}  // namespace evac

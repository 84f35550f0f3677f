/*
 * Tells the current world's physics system, on enable and on disable alike, to re-read the owner's
 * bodies; with no world or physics system, nothing happens.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace evac {

namespace {
void BodiesChanged(GameObject& owner) {
  if (World* world = World::TryCurrent())
    if (auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics)) physics->MarkBodiesDirty(owner);
}
}  // namespace

void Rigidbody::OnEnable() { BodiesChanged(gameObject()); }
void Rigidbody::OnDisable() { BodiesChanged(gameObject()); }

}  // namespace evac

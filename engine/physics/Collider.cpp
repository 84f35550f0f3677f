#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace evac {

namespace {
uint64_t nextCreationOrder = 1;
}

Collider::Collider(Volume volume) : creationOrder_(nextCreationOrder++), volume_(volume) {}

Collider::~Collider() {
  // The World disables a live collider before deleting it; this only covers a system that
  // still holds the collider for some other reason.
  if (system_) system_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  World* world = World::TryCurrent();
  if (!world) return;
  if (auto* physics = world->systemAs<PhysicsSystem>(SystemSlot::Physics)) physics->Register(*this);
}

void Collider::OnDisable() {
  if (system_) system_->Unregister(*this);
}

}  // namespace evac

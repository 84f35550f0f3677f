// Entry points of this module (declared in PhysicsModule.h).
#include "engine/physics/PhysicsModule.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

// The second type argument names the base. Collider is itself a Behaviour and is registered ahead
// of the four types that name it as their base.
void RegisterPhysicsTypes() {
  RegisterComponent<Collider, Behaviour>("Collider");
  RegisterComponent<BoxCollider, Collider>("BoxCollider");
  RegisterComponent<SphereCollider, Collider>("SphereCollider");
  RegisterComponent<CapsuleCollider, Collider>("CapsuleCollider");
  RegisterComponent<CharacterController, Collider>("CharacterController");
  RegisterComponent<Rigidbody, Behaviour>("Rigidbody");
}

// The caller owns the system, which comes back as its EngineSystem base; it is built on world by
// reference.
std::unique_ptr<EngineSystem> CreatePhysicsSystem(World& world) { return std::make_unique<PhysicsSystem>(world); }

}  // namespace evac

// Entry points of this module (declared in NavModule.h).
#include "engine/nav/NavModule.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavWalkable.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

void RegisterNavTypes() {
  RegisterComponent<NavWalkable, Component>("NavWalkable");
  RegisterComponent<NavObstacle, Component>("NavObstacle");
  RegisterComponent<NavMeshAgent, Behaviour>("NavMeshAgent");
}

// The system keeps `world` by reference and walks its objects at every bake, so the world must
// outlive that use. Until a bake succeeds there is no mesh and agents stay unmoved.
std::unique_ptr<EngineSystem> CreateNavSystem(World& world) { return std::make_unique<NavSystem>(world); }

}  // namespace evac

/*
 * Records what game code asks of an agent and hands resets, warps and registration to the
 * NavSystem. SetDestination plans nothing itself: it stores the target and raises requestDirty_,
 * while ResetPath and Warp call the system at once. system_ is null while the agent is
 * unregistered, so every use tests it first.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/nav/NavSystem.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"

namespace evac {

NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  destination_ = target;
  target_ = target;
  hasDestination_ = true;
  requestDirty_ = true;
  // True means a navmesh exists, not that a path was found. An unregistered agent has to ask the
  // current world's system instead.
  if (system_) return system_->hasNavMesh();
  auto* nav = World::TryCurrent() ? World::Current().systemAs<NavSystem>(SystemSlot::Navigation) : nullptr;
  return nav && nav->hasNavMesh();
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  requestDirty_ = false;
  needsPath_ = false;
  planned_ = false;
  if (system_) system_->ResetAgentPath(*this);
  // Cleared after the system call, so these end at false and 0 whatever that call left in them.
  following_ = false;
  partial_ = false;
  remainingDistance_ = 0;
}

bool NavMeshAgent::Warp(Vector3 position) {
  transform().SetPosition(position);
  if (!system_ || !system_->hasNavMesh()) return false;
  system_->WarpAgent(*this);
  // Still false with a navmesh present if the agent did not get a place in the crowd.
  return crowdIndex_ >= 0;
}

void NavMeshAgent::OnEnable() {
  // An empty slot or a system of another type casts to null, and enabling then registers nothing.
  if (World* world = World::TryCurrent())
    if (auto* nav = dynamic_cast<NavSystem*>(world->system(SystemSlot::Navigation))) nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(*this);
  velocity_ = Vector3::zero();
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed).Min(0);
  t.Field("acceleration", &NavMeshAgent::acceleration).Min(0);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed).Min(0);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Min(0);
  t.Field("radius", &NavMeshAgent::radius).Positive();
  t.Field("height", &NavMeshAgent::height).Positive();
  t.Field("baseOffset", &NavMeshAgent::baseOffset);
  t.Field("updateRotation", &NavMeshAgent::updateRotation);
  t.Property<bool>("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped);
  // Writing this property goes through SetDestination, so it raises requestDirty_ like a direct
  // call; the wrapper drops the bool result.
  t.Property<Vector3>("destination", &NavMeshAgent::destination, &NavMeshAgent::SetDestinationProperty).State();
  t.ReadOnly<float>("remainingDistance", &NavMeshAgent::remainingDistance);
  t.ReadOnly<Vector3>("velocity", &NavMeshAgent::velocity);
  t.ReadOnly<bool>("hasPath", &NavMeshAgent::hasPath);
  t.ReadOnly<bool>("pathPending", &NavMeshAgent::pathPending);
  t.ReadOnly<bool>("isOnNavMesh", &NavMeshAgent::isOnNavMesh);
  t.Method("SetDestination", &NavMeshAgent::SetDestination);
  t.Method("Warp", &NavMeshAgent::Warp);
  t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace evac

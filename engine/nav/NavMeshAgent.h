// Walks its object over the scene's navmesh toward a destination, as one member of the
// navigation system's crowd (path following, steering around other agents, arrival).
//
// Game code sets the destination, as often as it likes (a chaser may set it every frame); the
// agent writes its object's position and turns it toward its motion in the Navigation phase of
// the frame. Code may still move the object itself (knock-back, Warp): the agent then re-joins
// the mesh at the nearest point to where the object now stands and keeps its destination.
// Disabling takes the agent out of the crowd (the object stays put); enabling puts it back
// where the object stands, still heading for its destination.
#pragma once

#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T> class TypeBuilder;
class NavSystem;

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;             // [Units: m/s] [Limit: >= 0] top speed along the path
  float acceleration = 8.0f;      // [Units: m/s^2] [Limit: >= 0] how fast it reaches that speed
  float angularSpeed = 120.0f;    // [Units: deg/s] [Limit: >= 0] turn rate toward its motion
  float stoppingDistance = 0.0f;  // [Units: m] [Limit: >= 0] stops this far (along the path) short of the destination
  float radius = 0.5f;            // [Units: m] [Limit: > 0] for avoiding other agents
  float height = 2.0f;            // [Units: m] [Limit: > 0]
  float baseOffset = 0.0f;        // [Units: m] height of the object's pivot above the mesh
  bool updateRotation = true;     // turn the object toward its motion

  ~NavMeshAgent() override;

  // Heads for the point of the mesh nearest `target`; when no path reaches it, for the
  // reachable point nearest to it. False when the scene has no navmesh.
  bool SetDestination(Vector3 target);
  // The point being walked to (on the mesh once the path is planned).
  Vector3 destination() const noexcept { return destination_; }
  void SetDestinationProperty(Vector3 target) { SetDestination(target); }
  // Forgets the destination; the agent slows to a halt.
  void ResetPath();
  // Moves the object (and the agent) at once, onto the mesh point nearest `position`. The
  // destination is kept. False when the scene has no navmesh (the object still moves).
  bool Warp(Vector3 position);

  // A stopped agent keeps its path and halts on the spot; clearing the flag walks on.
  bool isStopped() const noexcept { return isStopped_; }
  void SetIsStopped(bool value) { isStopped_ = value; }

  // Path length left to the destination; 0 with no path.
  float remainingDistance() const noexcept { return remainingDistance_; }
  Vector3 velocity() const noexcept { return velocity_; }  // [Units: m/s]
  // Following a path (false once arrived within stoppingDistance, or after ResetPath).
  bool hasPath() const noexcept { return following_; }
  // A destination was set and its path is not planned yet.
  bool pathPending() const noexcept { return needsPath_ || requestDirty_; }
  // The last path could not reach the destination (it ends as near as the mesh allows).
  bool pathPartial() const noexcept { return partial_; }
  bool isOnNavMesh() const noexcept { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavSystem;

  NavSystem* system_ = nullptr;   // set while registered (enabled and live)
  int slot_ = -1;                 // index in the system's agent list
  int crowdIndex_ = -1;           // index in the crowd; -1 while off the mesh

  Vector3 destination_;
  Vector3 target_;                // as last given to SetDestination
  Vector3 requested_;             // target_ when the current path was planned
  Vector3 snapped_;               // the mesh point nearest requested_
  bool planned_ = false;          // requested_ / snapped_ hold a planned destination
  bool hasDestination_ = false;   // a destination was set and not reset
  bool requestDirty_ = false;     // SetDestination since the last step
  bool needsPath_ = false;        // plan a path at the next chance (budgeted per frame)
  bool following_ = false;
  bool partial_ = false;
  bool isStopped_ = false;
  bool appliedStopped_ = false;
  bool approach_ = false;         // the last stretch: walls no longer repel it (see NavSystem)

  float remainingDistance_ = 0.0f;
  Vector3 velocity_;
  Vector3 written_;               // where the agent last put its object
  Vector3 writtenLocal_;          // the object's local position then
  const Transform* writtenUnder_ = nullptr;  // its parent then
  uint64_t writtenUnderVersion_ = 0;         // that parent's pose version then
  Vector3 headingOf_;             // the flat velocity heading_ was made from
  Quaternion heading_;            // facing along headingOf_
  Quaternion facingLeft_;         // the object's local rotation as left by the last turn that ended on heading_
  bool facesHeading_ = false;     // the last turn ended on heading_
  // Crowd parameters as last handed to the crowd, to notice changes.
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace evac

// The navigation module: bakes the navmesh from the scene's NavWalkable / NavObstacle markers
// when a scene loads (Recast), and moves every enabled NavMeshAgent as one crowd (NavCrowd) in
// the Navigation phase of the frame. Also answers mesh queries and hands the mesh to the debug view.
//
// Path planning: an agent's path is planned here with a full A* over the mesh (Detour). At
// most `pathBudget` paths are planned per frame, round-robin, so a whole crowd re-targeted at
// once spreads over a few frames. A chaser that sets its destination every frame is only
// re-planned when the target has moved by more than a tenth of the distance between them (at
// least 0.1 m, at most 2 m): far chasers re-plan rarely, near ones often, and the rest of the
// time the crowd steers along the existing path. Chasers of one target share: a path planned
// toward the current end hands its remainder to any later agent standing on one of its polygons.
//
// The crowd itself steps at most `crowdStepInterval` apart (30 times a second): steering a
// walker 60 times a second changes nothing a player can see, and costs as much again. In the
// frames between its steps every agent coasts on at the velocity the crowd gave it, so objects
// still move (and turn) every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/scene/World.h"

namespace evac {

class NavMeshAgent;
class Transform;

struct NavTriangle {
  Vector3 a, b, c;
};

class NavSystem final : public EngineSystem {
 public:
  explicit NavSystem(World& world);
  ~NavSystem() override;

  void SceneLoaded(Scene& scene) override;
  void Step(float deltaTime) override;

  // Rebuilds the mesh from the markers of every live object (the scene's and the persistent
  // ones) and puts every agent back on it. `sceneName` names the scene in the warning. True
  // when a mesh came out.
  bool Bake(std::string_view sceneName);
  bool hasNavMesh() const noexcept;
  // Why the last bake made no mesh (empty when it did, or when the scene needs none).
  const std::string& warning() const noexcept { return warning_; }
  double lastBakeMilliseconds() const noexcept { return bakeMs_; }

  // The mesh point nearest `source` within `maxDistance`; false when there is none.
  bool SamplePosition(Vector3 source, float maxDistance, Vector3& hit) const;
  // The corners of the shortest path over the mesh from `from` to `to` (both taken to their
  // nearest mesh points), start and end included. When `to` cannot be reached the path ends at
  // the reachable point A* got closest to. False when either end is off the mesh.
  bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
  // World-space triangles of the mesh, for the debug view.
  std::vector<NavTriangle> DebugTriangles() const;

  NavBakeSettings settings;
  int pathBudget = 48;        // [Limit: > 0] paths planned per frame
  // [Units: s] [Limit: >= 0] the crowd steers and moves at most this often (0: every frame);
  // between its steps every agent goes on at the velocity it last had.
  float crowdStepInterval = 1.0f / 30;
  // [Limit: > 0] the least room the crowd is made with at bake; it is sized to the agents
  // there are then and grows when more join, so this only saves a regrowth or two.
  int crowdCapacity = 32;

  // Room in the crowd now (0 without a mesh).
  int crowdRoom() const noexcept { return crowdRoom_; }

  int agentCount() const noexcept { return static_cast<int>(agents_.size()); }
  // Paths handed out last frame, and the A* searches that took (fewer when agents share).
  int pathsPlannedLastStep() const noexcept { return pathsLastStep_; }
  int pathSearchesLastStep() const noexcept { return searchesLastStep_; }

  // Used by NavMeshAgent.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void WarpAgent(NavMeshAgent& agent);
  void ResetAgentPath(NavMeshAgent& agent);

 private:
  struct Detail;
  void Place(NavMeshAgent& agent, Vector3 position);
  void RemoveFromCrowd(NavMeshAgent& agent);
  void PlanPath(NavMeshAgent& agent);
  static bool ParametersApplied(const NavMeshAgent& agent);
  void SyncParameters(NavMeshAgent& agent, bool force);
  void Stop(NavMeshAgent& agent);
  void WriteBack(NavMeshAgent& agent, Vector3 pos, float deltaTime);

  // The world pose of the parent the agents' objects are set under (most share their phase's),
  // kept while its version holds; none for objects at the root.
  struct ParentFrame {
    const Transform* parent = nullptr;
    uint64_t version = 0;
    Vector3 position, inverseScale = Vector3::one();
    Quaternion toParent;
    bool plain = true;  // unturned and unscaled: local is world less the parent's position
    Vector3 ToLocal(Vector3 world) const;
  };
  // Valid for this frame's Step: the parent may go between frames.
  const ParentFrame& FrameOf(const Transform* parent);
  static void NoteWritten(NavMeshAgent& agent, const ParentFrame& frame);
  static Quaternion Upright(Vector3 flat);
  Quaternion TurnTowards(Quaternion from, Quaternion to, float maxDegrees);

  World& world_;
  std::unique_ptr<Detail> detail_;
  std::vector<NavMeshAgent*> agents_;
  std::string warning_;
  double bakeMs_ = 0;
  size_t planCursor_ = 0;
  int pathsLastStep_ = 0;
  int searchesLastStep_ = 0;
  float crowdPending_ = 0;    // [Units: s] time since the crowd last stepped
  int crowdRoom_ = 0;
  ParentFrame frame_;
  float turnDegrees_ = -1, turnCos_ = 1, turnSin_ = 0;  // the last turn step's half-angle
};

}  // namespace evac

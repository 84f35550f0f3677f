#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWalkable.h"
#include "engine/time/Time.h"

namespace evac {
namespace {

constexpr int kMaxPath = NavCrowd::kMaxPath;
constexpr int kQueryNodes = 4096;
constexpr float kArriveDistance = 0.05f;  // [Units: m] arrival when stoppingDistance is 0
constexpr float kMovedTolerance = 1e-3f;  // [Units: m] the object moved by code when farther than this
constexpr float kSameHeading = 0.9997f;  // squared cosine of a degree: headings nearer than that are one
// Nearest-polygon searches widen until they hit something: a point just off an edge snaps to
// the edge, a point anywhere at all still finds the nearest mesh.
constexpr std::array<std::array<float, 3>, 3> kSearchExtents{{{2, 4, 2}, {12, 24, 12}, {2000, 2000, 2000}}};

template <class Marker>
NavBakeBox BoxOf(const Marker& m) {
  NavBakeBox box;
  const Transform& t = m.transform();
  for (int i = 0; i < 8; ++i) {
    Vector3 local{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
    box.corners[static_cast<size_t>(i)] = t.TransformPoint(m.center + Vector3::Scale(m.size, local));
  }
  box.axes = {t.TransformDirection(Vector3::right()), t.TransformDirection(Vector3::up()),
              t.TransformDirection(Vector3::forward())};
  return box;
}

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

// Room for `agents` and a sixteenth more (a level's pools and spawns join later), never less
// than `least`.
int CrowdRoomFor(size_t agents, int least) {
  const size_t room = agents + agents / 16 + 1;
  return static_cast<int>(std::max<size_t>(std::max(1, least), std::min<size_t>(room, 1u << 24)));
}

}  // namespace

struct NavSystem::Detail {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  NavCrowd crowd;
  dtQueryFilter filter;
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPath);
  std::vector<dtPolyRef> reachable = std::vector<dtPolyRef>(kQueryNodes);

  // What the mesh was baked from: a bake from the same boxes with the same settings (a level
  // loaded again, the saved level the game opens at start) keeps the mesh it has.
  std::vector<NavBakeBox> bakedGround, bakedSolid;
  NavBakeSettings bakedWith;
  int polyCount = 0;

  ~Detail() { Free(); }
  // Everything made from the mesh; the mesh stays.
  void FreeQuery() {
    crowd.Reset(nullptr, nullptr, 0);
    dtFreeNavMeshQuery(query);
    query = nullptr;
    endValid = false;
    shared.clear();
    sharedPolys.clear();
  }
  void Free() {
    FreeQuery();
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    bakedGround.clear();
    bakedSolid.clear();
    polyCount = 0;
  }

  // A crowd of chasers re-plans toward one target: its nearest mesh point is looked up once.
  Vector3 endTarget;
  dtPolyRef endRef = 0;
  float endPos[3] = {};
  bool endValid = false;
  dtPolyRef NearestEnd(Vector3 target, float* out) {
    if (!endValid || target != endTarget) {
      endRef = Nearest(target, endPos);
      endTarget = target;
      endValid = true;
      ++serial;  // the plans offered so far lead elsewhere
      sharedPolys.clear();
    }
    dtVcopy(out, endPos);
    return endRef;
  }

  // Chasers heading for one target plan paths that run together: a path planned toward the
  // current end is offered to every later one whose agent stands on one of its polygons, who
  // takes the rest of it from there (a stretch of a shortest path is a shortest path too).
  struct Shared {
    uint32_t serial = 0;        // the end it leads to (current while equal to `serial`)
    uint32_t at = 0, end = 0;   // this polygon's place in sharedPolys, and its path's end there
  };
  std::vector<Shared> shared;   // per polygon of the mesh's tile
  std::vector<dtPolyRef> sharedPolys;
  uint32_t serial = 1;
  static constexpr size_t kSharedRoom = 16384;  // polygons of the paths offered toward one end

  bool PolyIndex(dtPolyRef ref, size_t& index) const {
    if (mesh->decodePolyIdTile(ref) != 0) return false;
    index = mesh->decodePolyIdPoly(ref);
    return index < shared.size();
  }
  int ShareFrom(dtPolyRef start, dtPolyRef* out) const {
    size_t i = 0;
    if (!PolyIndex(start, i) || shared[i].serial != serial) return 0;
    std::copy(sharedPolys.begin() + shared[i].at, sharedPolys.begin() + shared[i].end, out);
    return static_cast<int>(shared[i].end - shared[i].at);
  }
  void Offer(const dtPolyRef* polys, int count) {
    if (sharedPolys.size() + static_cast<size_t>(count) > kSharedRoom) return;
    const auto at = static_cast<uint32_t>(sharedPolys.size());
    sharedPolys.insert(sharedPolys.end(), polys, polys + count);
    for (int k = 0; k < count; ++k) {
      size_t i = 0;
      if (PolyIndex(polys[k], i)) shared[i] = {serial, at + static_cast<uint32_t>(k), at + static_cast<uint32_t>(count)};
    }
  }

  dtPolyRef Nearest(Vector3 p, float* out) const {
    if (!query) return 0;
    const float pos[3] = {p.x, p.y, p.z};
    for (const auto& ext : kSearchExtents) {
      dtPolyRef ref = 0;
      if (dtStatusSucceed(query->findNearestPoly(pos, ext.data(), &filter, &ref, out)) && ref) return ref;
    }
    return 0;
  }
};

NavSystem::NavSystem(World& world) : world_(world), detail_(std::make_unique<Detail>()) {}

NavSystem::~NavSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->slot_ = -1;
    a->crowdIndex_ = -1;
  }
}

bool NavSystem::hasNavMesh() const noexcept { return detail_->query != nullptr; }

void NavSystem::SceneLoaded(Scene& scene) { Bake(scene.name); }

// --- baking ------------------------------------------------------------------------------

bool NavSystem::Bake(std::string_view sceneName) {
  const auto started = std::chrono::steady_clock::now();
  for (NavMeshAgent* a : agents_) RemoveFromCrowd(*a);
  crowdRoom_ = 0;
  warning_.clear();
  const std::string scene(sceneName);
  Detail& d = *detail_;
  auto fail = [&](std::string why) {
    d.Free();
    warning_ = std::move(why);
    Debug::Log("%s", warning_.c_str());
    bakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return false;
  };

  // One walk of the live objects for both kinds of marker, each kept in hierarchy order.
  std::vector<NavBakeBox> ground, solid;
  world_.ForEachRoot([&](GameObject& root) {
    root.ForEachComponentInChildren<Component>(false, [&](Component& c) {
      if (const auto* w = dynamic_cast<const NavWalkable*>(&c)) ground.push_back(BoxOf(*w));
      else if (const auto* o = dynamic_cast<const NavObstacle*>(&c)) solid.push_back(BoxOf(*o));
    });
  });
  if (ground.empty()) {
    d.Free();
    bakeMs_ = 0;
    // A menu scene has nothing to walk and nobody walking: nothing to say.
    if (agents_.empty() && solid.empty()) return false;
    return fail("navigation: scene '" + scene + "' has no walkable ground (no NavWalkable); agents stay where they are");
  }

  // The same boxes bake the same mesh: only what was made from it is made afresh (Recast's
  // height fields are the largest memory a load asks for, and the slowest part of it).
  d.FreeQuery();
  if (!d.mesh || ground != d.bakedGround || solid != d.bakedSolid || !(settings == d.bakedWith)) {
    d.Free();
    NavMeshTileData tile;
    std::string why;
    if (!NavMeshBaker::Bake(ground, solid, settings, tile, why)) return fail("navigation: scene '" + scene + "': " + why);
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
      if (!d.mesh) dtFree(tile.data);
      return fail("navigation: scene '" + scene + "': could not create the mesh");
    }
    d.bakedGround = std::move(ground);
    d.bakedSolid = std::move(solid);
    d.bakedWith = settings;
    d.polyCount = tile.polyCount;
  }
  d.query = dtAllocNavMeshQuery();
  if (!d.query || dtStatusFailed(d.query->init(d.mesh, kQueryNodes)))
    return fail("navigation: scene '" + scene + "': could not create the mesh query");
  d.crowd.Reset(d.query, &d.filter, CrowdRoomFor(agents_.size(), crowdCapacity));
  d.shared.assign(static_cast<size_t>(d.polyCount), {});
  d.sharedPolys.reserve(Detail::kSharedRoom);
  ++d.serial;
  crowdRoom_ = d.crowd.room();
  bakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return true;
}

// --- agents ------------------------------------------------------------------------------

void NavSystem::Register(NavMeshAgent& agent) {
  if (agent.system_) return;
  agent.system_ = this;
  agent.slot_ = static_cast<int>(agents_.size());
  agent.crowdIndex_ = -1;
  agents_.push_back(&agent);
}

void NavSystem::Unregister(NavMeshAgent& agent) {
  if (agent.system_ != this) return;
  RemoveFromCrowd(agent);
  const size_t slot = static_cast<size_t>(agent.slot_);
  agents_[slot] = agents_.back();
  agents_[slot]->slot_ = static_cast<int>(slot);
  agents_.pop_back();
  agent.system_ = nullptr;
  agent.slot_ = -1;
}

void NavSystem::RemoveFromCrowd(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && detail_->query)
    if (NavMeshAgent* moved = detail_->crowd.Remove(agent.crowdIndex_)) moved->crowdIndex_ = agent.crowdIndex_;
  agent.crowdIndex_ = -1;
  agent.following_ = false;
  agent.velocity_ = Vector3::zero();
}

static NavCrowd::Params CrowdParams(const NavMeshAgent& a, bool approach) {
  NavCrowd::Params p;
  p.radius = a.radius;
  p.maxSpeed = a.isStopped() ? 0.0f : a.speed;
  p.maxAcceleration = a.acceleration;
  // On the last stretch it walks straight in: a destination snapped onto the mesh lies on its
  // edge, and steering round others there would keep it from getting there.
  p.avoid = !approach;
  return p;
}

bool NavSystem::ParametersApplied(const NavMeshAgent& a) {
  return a.appliedSpeed_ == a.speed && a.appliedAcceleration_ == a.acceleration && a.appliedRadius_ == a.radius &&
         a.appliedHeight_ == a.height && a.appliedStopped_ == a.isStopped_;
}

void NavSystem::SyncParameters(NavMeshAgent& a, bool force) {
  if (!force && ParametersApplied(a)) return;
  // Halts on the spot rather than coasting to a stop.
  if (a.isStopped_ && !a.appliedStopped_) detail_->crowd.Halt(a.crowdIndex_);
  a.appliedSpeed_ = a.speed;
  a.appliedAcceleration_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedStopped_ = a.isStopped_;
  detail_->crowd.SetParams(a.crowdIndex_, CrowdParams(a, a.approach_));
}

// Joins the crowd afresh at the mesh point nearest `position` (a teleport is a leave and a join).
void NavSystem::Place(NavMeshAgent& a, Vector3 position) {
  RemoveFromCrowd(a);
  float at[3];
  const dtPolyRef ref = detail_->Nearest(position, at);
  if (!ref) return;
  NavCrowd& crowd = detail_->crowd;
  a.crowdIndex_ = crowd.Add(&a, ref, at, CrowdParams(a, a.approach_));
  crowdRoom_ = crowd.room();
  a.appliedSpeed_ = a.speed;
  a.appliedAcceleration_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedStopped_ = a.isStopped_;
  a.written_ = V(crowd.position(a.crowdIndex_).data());
  Transform& t = a.transform();
  frame_ = {};  // also called between frames (a warp)
  const ParentFrame& f = FrameOf(t.parent());
  t.SetLocalPosition(f.ToLocal(a.written_ + Vector3::up() * a.baseOffset));
  NoteWritten(a, f);
  if (a.hasDestination_) a.needsPath_ = true;
}

void NavSystem::WarpAgent(NavMeshAgent& a) {
  if (!hasNavMesh()) return;
  Place(a, a.transform().position() - Vector3::up() * a.baseOffset);
}

void NavSystem::ResetAgentPath(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && detail_->query) detail_->crowd.ResetTarget(a.crowdIndex_);
}

void NavSystem::Stop(NavMeshAgent& a) {
  NavCrowd& crowd = detail_->crowd;
  crowd.ResetTarget(a.crowdIndex_);
  crowd.Halt(a.crowdIndex_);
  a.velocity_ = Vector3::zero();
  a.following_ = false;
}

void NavSystem::PlanPath(NavMeshAgent& a) {
  a.needsPath_ = false;
  Detail& d = *detail_;
  NavCrowd& crowd = d.crowd;
  const std::array<float, 3> at = crowd.position(a.crowdIndex_);
  const float* pos = at.data();
  a.requested_ = a.target_;
  a.planned_ = true;
  float end[3];
  const dtPolyRef endRef = d.NearestEnd(a.target_, end);
  const dtPolyRef startRef = crowd.firstPoly(a.crowdIndex_);
  int count = 0;
  bool searched = false;
  if (endRef && startRef && (count = d.ShareFrom(startRef, d.path.data())) == 0) {
    d.query->findPath(startRef, endRef, pos, end, &d.filter, d.path.data(), &count, kMaxPath);
    ++searchesLastStep_;
    searched = true;
  }
  if (count == 0) {
    Stop(a);
    a.partial_ = true;
    a.remainingDistance_ = 0;
    return;
  }
  a.snapped_ = V(end);
  a.destination_ = a.snapped_;
  // Out of reach: A* gives up on the polygon whose portal looked closest, which need not hold
  // the closest reachable point. Look at every polygon reachable from here instead and walk to
  // the point nearest the target.
  bool partial = d.path[static_cast<size_t>(count - 1)] != endRef;
  if (searched && !partial) d.Offer(d.path.data(), count);
  if (partial) {
    int reached = 0;
    d.query->findPolysAroundCircle(startRef, pos, 1e6f, &d.filter, d.reachable.data(), nullptr, nullptr, &reached,
                                   static_cast<int>(d.reachable.size()));
    dtPolyRef best = d.path[static_cast<size_t>(count - 1)];
    float bestPos[3];
    d.query->closestPointOnPoly(best, end, bestPos, nullptr);
    float bestDistance = dtVdistSqr(bestPos, end);
    for (int i = 0; i < reached; ++i) {
      float p[3];
      if (dtStatusFailed(d.query->closestPointOnPoly(d.reachable[static_cast<size_t>(i)], end, p, nullptr))) continue;
      const float dist = dtVdistSqr(p, end);
      if (dist < bestDistance) {
        bestDistance = dist;
        best = d.reachable[static_cast<size_t>(i)];
        dtVcopy(bestPos, p);
      }
    }
    dtVcopy(end, bestPos);
    if (best != d.path[static_cast<size_t>(count - 1)]) {
      int again = 0;
      d.query->findPath(startRef, best, pos, end, &d.filter, d.path.data(), &again, kMaxPath);
      ++searchesLastStep_;
      if (again > 0) count = again;
    }
  }
  crowd.SetCorridor(a.crowdIndex_, end, d.path.data(), count);
  a.following_ = true;
  a.partial_ = partial;
  if (a.approach_) {
    a.approach_ = false;
    SyncParameters(a, true);
  }
  a.remainingDistance_ = Vector3::Distance(V(pos), V(end));
}

// --- the frame ---------------------------------------------------------------------------

void NavSystem::Step(float deltaTime) {
  pathsLastStep_ = 0;
  searchesLastStep_ = 0;
  Detail& d = *detail_;
  if (!d.query || deltaTime <= 0) return;
  NavCrowd& crowd = d.crowd;
  // Agents that joined since the bake get their room before the crowd is walked.
  if (agents_.size() > static_cast<size_t>(crowd.room())) crowd.Grow(CrowdRoomFor(agents_.size(), crowd.room()));
  crowdRoom_ = crowd.room();

  // Join the crowd, re-join after being moved by code, pick up changes.
  frame_ = {};
  for (NavMeshAgent* a : agents_) {
    // The object stands where the agent put it while its local position and its parent's pose
    // are as they were then; only otherwise is its world position worked out and compared.
    Vector3 standing = a->written_;
    const Transform& t = a->transform();
    const Transform* parent = t.parent();
    if (a->crowdIndex_ < 0 || t.localPosition() != a->writtenLocal_ || parent != a->writtenUnder_ ||
        (parent && parent->poseVersion() != a->writtenUnderVersion_)) {
      standing = t.position() - Vector3::up() * a->baseOffset;
      if (a->crowdIndex_ < 0 || (standing - a->written_).sqrMagnitude() > kMovedTolerance * kMovedTolerance)
        Place(*a, standing);
    }
    if (a->crowdIndex_ < 0) continue;
    if (!ParametersApplied(*a)) SyncParameters(*a, true);
    if (a->requestDirty_) {
      a->requestDirty_ = false;
      if (!a->needsPath_) {
        const float gap = Vector3::Distance(standing, a->target_);
        const float threshold = std::clamp(0.1f * gap, 0.1f, 2.0f);
        if (!a->planned_ || Vector3::Distance(a->target_, a->requested_) > threshold) a->needsPath_ = true;
        else a->destination_ = a->snapped_;
      }
    }
  }

  // Plan paths, a bounded number per frame, round-robin so nobody waits for long.
  const size_t n = agents_.size();
  int budget = std::max(1, pathBudget);
  size_t visited = 0;
  for (; visited < n && budget > 0; ++visited) {
    NavMeshAgent* a = agents_[(planCursor_ + visited) % n];
    if (!a->needsPath_ || a->crowdIndex_ < 0) continue;
    PlanPath(*a);
    --budget;
    ++pathsLastStep_;
  }
  if (n) planCursor_ = (planCursor_ + visited) % n;

  // The crowd steers and moves at its own pace; in the frames between, each agent goes on at
  // the velocity the crowd gave it, so objects still move every frame.
  crowdPending_ += deltaTime;
  if (crowdPending_ + 0.5f * deltaTime < crowdStepInterval) {
    for (NavMeshAgent* a : agents_) {
      if (a->crowdIndex_ < 0) continue;
      const std::array<float, 3> p = crowd.position(a->crowdIndex_);
      const std::array<float, 3> v = crowd.velocity(a->crowdIndex_);
      a->velocity_ = V(v.data());  // a halt (isStopped, arrival) shows at once
      const Vector3 coasted{p[0] + v[0] * crowdPending_, p[1], p[2] + v[2] * crowdPending_};
      WriteBack(*a, coasted, deltaTime);
    }
    return;
  }
  const float step = crowdPending_;
  crowdPending_ = 0;
  crowd.Step(step);

  // Write the objects back and notice arrivals.
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const int i = a->crowdIndex_;
    const Vector3 pos = V(crowd.position(i).data());
    a->velocity_ = V(crowd.velocity(i).data());
    if (a->following_) {
      if (crowd.hasTarget(i)) {
        const float left = crowd.remaining(i);
        a->remainingDistance_ = left;
        const float speedNow = a->velocity_.magnitude();
        // Arrived; or stalled just short of it (pressed by the crowd against an edge).
        if (left <= std::max(a->stoppingDistance, kArriveDistance) ||
            (!a->isStopped_ && speedNow < 0.02f && left <= a->stoppingDistance + a->radius)) {
          Stop(*a);
        } else if ((left < a->radius * 2 + a->stoppingDistance) != a->approach_) {
          a->approach_ = !a->approach_;
          SyncParameters(*a, true);
        }
      } else {
        a->following_ = false;
      }
    }
    WriteBack(*a, pos, deltaTime);
  }
}

const NavSystem::ParentFrame& NavSystem::FrameOf(const Transform* parent) {
  static const ParentFrame kRoot{};
  if (!parent) return kRoot;
  const uint64_t version = parent->poseVersion();
  if (parent == frame_.parent && version == frame_.version) return frame_;
  const Transform::WorldPose pose = parent->worldPose();
  auto inverse = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  frame_.parent = parent;
  frame_.version = version;
  frame_.position = pose.position;
  frame_.toParent = Quaternion::Inverse(pose.rotation);
  frame_.inverseScale = {inverse(pose.scale.x), inverse(pose.scale.y), inverse(pose.scale.z)};
  frame_.plain = pose.rotation.x == 0 && pose.rotation.y == 0 && pose.rotation.z == 0 && pose.rotation.w == 1 &&
                 pose.scale == Vector3::one();
  return frame_;
}

Vector3 NavSystem::ParentFrame::ToLocal(Vector3 world) const {
  if (plain) return world - position;
  return Vector3::Scale(inverseScale, toParent * (world - position));
}

void NavSystem::NoteWritten(NavMeshAgent& a, const ParentFrame& f) {
  a.writtenLocal_ = a.transform().localPosition();
  a.writtenUnder_ = f.parent;
  a.writtenUnderVersion_ = f.version;
}

// Facing along a flat direction: a turn about the upright axis alone, by its half-angle's
// cosine and sine (what Quaternion::LookRotation gives for it, without the basis).
Quaternion NavSystem::Upright(Vector3 flat) {
  const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
  const float cosine = flat.z / length;
  const float c = std::sqrt(std::max(0.0f, 0.5f * (1 + cosine)));
  const float s = std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1 - cosine))), flat.x);
  return {0, s, 0, c};
}

// Quaternion::RotateTowards's turn, step for step; between two turns about the upright axis
// (a walker's) it is the step's own turn, its cosine and sine worked out once per step size.
Quaternion NavSystem::TurnTowards(Quaternion from, Quaternion to, float maxDegrees) {
  if (from.x != 0 || from.z != 0 || to.x != 0 || to.z != 0) return Quaternion::RotateTowards(from, to, maxDegrees);
  if (maxDegrees != turnDegrees_) {
    const float half = 0.5f * std::min(maxDegrees, 360.0f) * 0.017453292f;
    turnDegrees_ = maxDegrees;
    turnCos_ = std::cos(half);
    turnSin_ = std::sin(half);
  }
  const float dot = from.y * to.y + from.w * to.w;
  const float c = std::min(std::abs(dot), 1.0f);
  if (c > 0.99999899f || c >= turnCos_) return to;
  // The shorter way round: the turn from `from` to `to` (or to -to, the same facing).
  const float across = from.w * to.y - from.y * to.w;
  const float s = (across < 0) != (dot < 0) ? -turnSin_ : turnSin_;
  return {0, from.y * turnCos_ + from.w * s, 0, from.w * turnCos_ - from.y * s};
}

// Puts the object where the agent stands (`pos` on the mesh) and turns it toward its motion.
// The pose is set in the parent's space, with the parent seen once for a run of agents under
// it: the same arithmetic as a world set, without looking the parent up for every agent.
void NavSystem::WriteBack(NavMeshAgent& a, Vector3 pos, float deltaTime) {
  Transform& t = a.transform();
  const Vector3 flat{a.velocity_.x, 0, a.velocity_.z};
  bool turn = a.updateRotation && a.angularSpeed > 0 && flat.sqrMagnitude() > 1e-4f;
  Quaternion facing;
  if (turn) {
    // The heading only changes with the velocity, and once the object faces it (and nobody
    // turned it or its parent since) there is nothing left to turn. A change under a degree is
    // no turn to see: a walker jostled in a crowd keeps the heading it has.
    const float along = Vector3::Dot(flat, a.headingOf_);
    if (flat != a.headingOf_ &&
        !(along > 0 && along * along > kSameHeading * flat.sqrMagnitude() * a.headingOf_.sqrMagnitude())) {
      a.headingOf_ = flat;
      a.heading_ = Upright(flat);
      a.facesHeading_ = false;
    }
    const Transform* parent = t.parent();
    if (a.facesHeading_ && t.localRotation() == a.facingLeft_ && parent == a.writtenUnder_ &&
        (!parent || parent->poseVersion() == a.writtenUnderVersion_)) {
      turn = false;
    } else {
      facing = TurnTowards(t.rotation(), a.heading_, a.angularSpeed * deltaTime);
      a.facesHeading_ = facing == a.heading_;
    }
  }
  if (!turn && pos == a.written_) return;
  const ParentFrame& f = FrameOf(t.parent());
  const Vector3 local = f.ToLocal(pos + Vector3::up() * a.baseOffset);
  if (!turn) t.SetLocalPosition(local);
  if (turn) {
    t.SetLocalPositionAndRotation(local, f.plain ? facing : f.toParent * facing);
    if (a.facesHeading_) a.facingLeft_ = t.localRotation();
  }
  NoteWritten(a, f);
  a.written_ = pos;
}

// --- queries -----------------------------------------------------------------------------

bool NavSystem::SamplePosition(Vector3 source, float maxDistance, Vector3& hit) const {
  const Detail& d = *detail_;
  if (!d.query || maxDistance < 0) return false;
  const float pos[3] = {source.x, source.y, source.z};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float out[3];
  if (dtStatusFailed(d.query->findNearestPoly(pos, ext, &d.filter, &ref, out)) || !ref) return false;
  if (Vector3::Distance(V(out), source) > maxDistance) return false;
  hit = V(out);
  return true;
}

bool NavSystem::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
  corners.clear();
  const Detail& d = *detail_;
  if (!d.query) return false;
  float start[3], end[3];
  const dtPolyRef startRef = d.Nearest(from, start);
  const dtPolyRef endRef = d.Nearest(to, end);
  if (!startRef || !endRef) return false;
  std::vector<dtPolyRef> polys(kMaxPath);
  int count = 0;
  d.query->findPath(startRef, endRef, start, end, &d.filter, polys.data(), &count, kMaxPath);
  if (count == 0) return false;
  if (polys[static_cast<size_t>(count - 1)] != endRef) {
    // Partial: straighten towards the closest point of the last polygon reached.
    d.query->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], end, end, nullptr);
  }
  std::vector<float> points(static_cast<size_t>(kMaxPath) * 3);
  int pointCount = 0;
  d.query->findStraightPath(start, end, polys.data(), count, points.data(), nullptr, nullptr, &pointCount, kMaxPath);
  for (int i = 0; i < pointCount; ++i) corners.push_back(V(&points[static_cast<size_t>(i) * 3]));
  return !corners.empty();
}

std::vector<NavTriangle> NavSystem::DebugTriangles() const {
  std::vector<NavTriangle> out;
  const dtNavMesh* mesh = detail_->mesh;
  if (!mesh) return out;
  for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
    const dtMeshTile* tile = mesh->getTile(ti);
    if (!tile || !tile->header) continue;
    for (int pi = 0; pi < tile->header->polyCount; ++pi) {
      const dtPoly& poly = tile->polys[pi];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[pi];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        Vector3 v[3];
        for (int k = 0; k < 3; ++k) {
          const float* p = tri[k] < poly.vertCount ? &tile->verts[poly.verts[tri[k]] * 3]
                                                   : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
          v[k] = V(p);
        }
        out.push_back({v[0], v[1], v[2]});
      }
    }
  }
  return out;
}

}  // namespace evac

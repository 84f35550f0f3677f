// The agents walking the navmesh, stepped together: each follows the corner ahead along its
// corridor of polygons, keeps a little apart from its nearest neighbours and steers round the
// ones in its way, and overlapping agents are pushed apart before everybody moves along the
// mesh surface. Owned and driven by NavSystem, which plans the corridors.
//
// Laid out for the step: the per-agent state read every step sits in dense arrays walked in
// order (an agent's index is its place in them, and removing one moves the last into its
// place). Neighbours come from a uniform grid rebuilt by counting sort every step, and each
// agent looks round for them every other step. An agent's corners are only looked up again
// when its corridor changed, when it reaches the corner ahead, or now and then (a few times a
// second) in case it was pushed off its line; in between it steers by the corners it has. They
// come from a funnel of our own over the corridor's shared edges, which the bake's polygons keep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
typedef unsigned int dtPolyRef;  // as Detour declares it (checked where Detour is included)

namespace evac {

class NavMeshAgent;

class NavCrowd {
 public:
  static constexpr int kMaxCorners = 4;
  static constexpr int kMaxNeighbours = 6;
  static constexpr int kMaxPath = 256;  // polygons a corridor holds at most

  struct Params {
    float radius = 0.5f;          // [Units: m] [Limit: > 0]
    float maxSpeed = 3.5f;        // [Units: m/s] [Limit: >= 0]
    float maxAcceleration = 8.0f; // [Units: m/s^2] [Limit: >= 0]
    bool avoid = true;            // steer round neighbours in the way (off on the last stretch)
  };

  // Forgets every agent and works on `query` over its mesh from now on; `room` agents fit
  // before the arrays grow.
  void Reset(const dtNavMeshQuery* query, const dtQueryFilter* filter, int room);
  int room() const noexcept { return room_; }
  // Makes room for `room` agents in all (joining grows the room too; this saves the regrowths).
  void Grow(int room);
  int size() const noexcept { return static_cast<int>(hot_.size()); }

  // Joins an agent at `pos`, which lies in polygon `ref`; returns its index.
  int Add(NavMeshAgent* owner, dtPolyRef ref, const float* pos, const Params& params);
  // Removes agent `index`; the last agent (if another) takes its index: returns that agent's
  // owner so the caller can note its new index, or null.
  NavMeshAgent* Remove(int index);
  void SetParams(int index, const Params& params);

  // Walks along `polys` (starting at the agent's polygon) to `target`.
  void SetCorridor(int index, const float* target, const dtPolyRef* polys, int count);
  // Forgets the corridor's target: the agent slows to a halt where it is.
  void ResetTarget(int index);
  // Halts at once (velocity zero), keeping or dropping nothing else.
  void Halt(int index);

  void Step(float dt);

  std::array<float, 3> position(int index) const {
    const std::size_t i = static_cast<std::size_t>(index);
    return {body_[i].x, hot_[i].y, body_[i].z};
  }
  std::array<float, 3> velocity(int index) const {
    const Body& b = body_[static_cast<std::size_t>(index)];
    return {b.vx, 0, b.vz};
  }
  bool hasTarget(int index) const { return (hot_[static_cast<std::size_t>(index)].flags & kMoving) != 0; }
  // Path length left along the corners to the target (as of the last step).
  float remaining(int index) const { return hot_[static_cast<std::size_t>(index)].remaining; }
  dtPolyRef firstPoly(int index) const { return paths_[static_cast<std::size_t>(index)].polys[0]; }

 private:
  enum Flags : uint8_t {
    kMoving = 1,         // has a target to walk to
    kAvoid = 2,          // steers round neighbours
    kCornersStale = 4,   // the corridor changed since the corners were found
    kNeighboursStale = 8,  // joined since the neighbours were last found
  };
  // What a neighbour's steering reads of an agent: where it stands on the mesh (seen from
  // above) and how it goes. Its height is in Hot: nobody else needs it.
  struct Body {
    float x, z;
    float vx, vz;             // [Units: m/s]
  };
  // What pushing apart reads of an agent: where the step takes it before it is put on the mesh,
  // and how wide it is.
  struct Disc {
    float x, z;
    float radius;             // [Units: m]
    float spare;              // keeps a disc to a sixteenth of a cache line
  };
  // The rest of what the step reads and writes for every agent, in order.
  struct Hot {
    float y;                  // height on the mesh
    float nvx, nvz;           // [Units: m/s] the velocity this step settles on
    float maxSpeed, maxAcceleration;
    float remaining;          // [Units: m]
    uint8_t flags;
    uint8_t cornerCount;
    uint8_t neighbourCount;
    uint8_t contacts;         // bit k: overlapping neighbour k in the last round of pushing apart
  };
  struct Corners {
    float verts[kMaxCorners][3];
    uint8_t flags[kMaxCorners];
    float target[3];          // the corridor's end
  };
  struct Neighbours {
    int index[kMaxNeighbours];
  };
  // A corridor: the polygons from the agent's own to the target's. `polys` only grows, and
  // keeps its size for the next agent to take its index once this one leaves.
  struct Path {
    std::vector<dtPolyRef> polys;
    int count = 0;
  };

  // A polygon of the mesh's one tile seen from above, and its height when it is flat (NaN
  // where not); its corners' heights, and across each edge k (from corner k to k + 1) the
  // polygon of the tile there, or -1.
  struct Shape {
    float height;
    int count;
    float x[6], z[6], y[6];
    int next[6];
  };

  void BuildGrid();
  void FindNeighbours(int i);
  void FindCorners(int i);
  int Funnel(const float* start, const float* end, const Path& path, Corners& out) const;
  int ShapeIndex(dtPolyRef ref) const;
  void Shortcut(int i);
  void Steer(int i, float dt);
  void Resolve();
  void Move(int i);
  float HeightOn(dtPolyRef ref, const float* pos) const;
  const Shape* FlatShape(dtPolyRef ref) const;
  static bool Inside(const Shape& shape, float x, float z);
  static void Reserve(Path& path, int count);

  const dtNavMeshQuery* query_ = nullptr;
  const dtNavMesh* mesh_ = nullptr;
  std::vector<Shape> shapes_;  // per polygon
  const dtQueryFilter* filter_ = nullptr;
  int room_ = 0;
  unsigned steps_ = 0;

  // Side by side, one of each per agent, by its index.
  std::vector<Body> body_;
  std::vector<Disc> disc_;
  std::vector<Hot> hot_;
  std::vector<Corners> corners_;
  std::vector<Neighbours> neighbours_;
  std::vector<Path> paths_;        // at least size() of them; the spares keep their room
  std::vector<NavMeshAgent*> owners_;
  std::vector<float> push_;        // [x, z] per agent: this round's push apart
  std::vector<int> touching_;      // agents overlapping a neighbour in the last round
  std::vector<int> settled_;       // agents done pushing this round (pushed too little to go on)

  // The neighbour grid over the agents' bounds: cell c holds spots_[cellStart_[c] ..
  // cellStart_[c + 1]), row after row of cells.
  struct Spot {
    float x, y, z;
    int index;
  };
  float cellSize_ = 1, originX_ = 0, originZ_ = 0;
  float meshMin_[2] = {}, meshMax_[2] = {};  // [x, z] the mesh's bounds
  std::size_t CellsOverMesh() const;
  int cellsX_ = 0, cellsZ_ = 0;
  std::vector<int> cellStart_;
  std::vector<Spot> spots_;
  std::vector<int> cellOf_;
};

}  // namespace evac

// Bakes the navmesh from boxes of walkable ground and of obstacles (Recast) into the data of one
// Detour tile. Every intermediate of the bake (height fields, regions, contours, polygons) lives
// only inside Bake, so a level holds nothing of it once the mesh is made.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace evac {

struct NavBakeSettings {
  float agentRadius = 0.5f;   // [Units: m] [Limit: > 0] the mesh keeps this far from obstacles and edges
  float agentHeight = 2.0f;   // [Units: m] [Limit: > 0] headroom needed
  float maxClimb = 0.4f;      // [Units: m] [Limit: >= 0] step height agents walk up
  float cellSize = 0.3f;      // [Units: m] [Limit: > 0] horizontal resolution of the bake
  float cellHeight = 0.0625f; // [Units: m] [Limit: > 0] vertical resolution (a power of two keeps round heights exact)

  friend bool operator==(const NavBakeSettings&, const NavBakeSettings&) = default;
};

// A box of the scene in world space: its 8 corners (index bits: x = 1, y = 2, z = 4) and the
// world directions of its local axes.
struct NavBakeBox {
  std::array<Vector3, 8> corners;
  std::array<Vector3, 3> axes;

  friend bool operator==(const NavBakeBox&, const NavBakeBox&) = default;
};

// A baked tile: Detour's data (dtAlloc'd; the caller owns it and frees it with dtFree unless a
// dtNavMesh takes it) and its polygon count.
struct NavMeshTileData {
  unsigned char* data = nullptr;
  int size = 0;
  int polyCount = 0;
};

class NavMeshBaker {
 public:
  // True with `out` filled; otherwise `why` says what stopped the bake.
  static bool Bake(const std::vector<NavBakeBox>& ground, const std::vector<NavBakeBox>& solid,
                   const NavBakeSettings& settings, NavMeshTileData& out, std::string& why);
};

}  // namespace evac

#include "engine/nav/NavMeshBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace evac {
namespace {

constexpr unsigned short kWalkFlag = 1;   // every walkable polygon; the default filter accepts it

struct TriangleSoup {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;

  // Two triangles per face; a face whose outside looks up is ground when `walkable`.
  void AddBox(const NavBakeBox& box, bool walkable) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vector3& c : box.corners) verts.insert(verts.end(), {c.x, c.y, c.z});
    for (int axis = 0; axis < 3; ++axis) {
      const int a = 1 << axis, b = 1 << ((axis + 1) % 3), c = 1 << ((axis + 2) % 3);
      for (int side = 0; side < 2; ++side) {
        const int s = side ? a : 0;
        const int q[4] = {s, s | b, s | b | c, s | c};
        const float up = (side ? 1.0f : -1.0f) * box.axes[static_cast<size_t>(axis)].y;
        const unsigned char area = walkable && up > 0.7f ? RC_WALKABLE_AREA : RC_NULL_AREA;
        tris.insert(tris.end(), {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
        areas.insert(areas.end(), {area, area});
      }
    }
  }
};

// Footprint of a box seen from above (convex hull of its corners), for marking it unwalkable.
std::vector<float> Footprint(const NavBakeBox& box) {
  std::array<Vector3, 8> p = box.corners;
  std::sort(p.begin(), p.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
  std::vector<Vector3> hull(16);
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  std::vector<float> out;
  for (size_t i = 0; i + 1 < k; ++i) out.insert(out.end(), {hull[i].x, 0.0f, hull[i].z});
  return out;
}

template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

}  // namespace

bool NavMeshBaker::Bake(const std::vector<NavBakeBox>& ground, const std::vector<NavBakeBox>& solid,
                        const NavBakeSettings& settings, NavMeshTileData& out, std::string& why) {
  out = {};
  const NavBakeSettings& s = settings;
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  for (const NavBakeBox& b : ground)
    for (const Vector3& c : b.corners)
      for (int i = 0; i < 3; ++i) {
        bmin[i] = std::min(bmin[i], c[i]);
        bmax[i] = std::max(bmax[i], c[i]);
      }
  float topY = bmax[1];
  for (const NavBakeBox& b : solid)
    for (const Vector3& c : b.corners) topY = std::max(topY, c.y);
  // Heights snap up to whole cells: a grid aligned on multiples of the cell height keeps ground
  // at round heights (0, 0.5, 1...) exactly where it is.
  bmin[1] = std::floor(bmin[1] / s.cellHeight) * s.cellHeight - s.cellHeight;
  bmax[1] = std::min(topY, bmax[1] + 100.0f) + s.agentHeight;

  TriangleSoup soup;
  for (const NavBakeBox& b : ground) soup.AddBox(b, true);
  for (const NavBakeBox& b : solid) soup.AddBox(b, false);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Box tops are planes, so sampling adds nothing but cost; it stays coarse. (This build of
  // Recast crashes with sampling switched off, i.e. a distance of 0.)
  cfg.detailSampleDist = cfg.cs * 8;
  cfg.detailSampleMaxError = cfg.ch * 2;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  HeightfieldPtr hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(why, "out of memory for the height field");
  rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3), soup.tris.data(),
                       soup.areas.data(), static_cast<int>(soup.areas.size()), *hf, cfg.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return Fail(why, "could not build the compact height field");
  hf.reset();
  // An obstacle low enough to step onto merges with the ground under it and could come out
  // walkable; its footprint is cleared explicitly before the erosion keeps agents off it.
  for (const NavBakeBox& b : solid) {
    std::vector<float> poly = Footprint(b);
    if (poly.size() < 9) continue;
    float lo = 1e30f, hi = -1e30f;
    for (const Vector3& c : b.corners) {
      lo = std::min(lo, c.y);
      hi = std::max(hi, c.y);
    }
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), lo - s.maxClimb - cfg.ch,
                         hi + cfg.ch, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(why, "could not build regions");

  ContoursPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(why, "could not build contours");
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(why, "could not build polygons");
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(why, "could not build the detail mesh");
  if (pmesh->npolys == 0)
    return Fail(why, "the walkable ground leaves no room for an agent of radius " +
                std::to_string(s.agentRadius) + " m; agents stay where they are");
  // Recast gives a flat top a span one cell thick, so ground comes out one cell high; the mesh
  // is handed to Detour one cell lower, and a floor at y = 0 stays at 0.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return Fail(why, "the mesh is too large for one tile");
  out.polyCount = pmesh->npolys;
  return true;

}

}  // namespace evac

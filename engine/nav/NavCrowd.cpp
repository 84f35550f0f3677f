#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <type_traits>

namespace evac {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned int>);

constexpr float kQueryRadii = 5.0f;       // neighbours count within this many of an agent's radii
constexpr float kLevelGap = 1.5f;         // [Units: m] agents this far apart in height never meet
constexpr float kSeparation = 0.6f;       // how hard a walker bends away from neighbours close by
constexpr float kAvoidHorizon = 1.2f;     // [Units: s] how far ahead a walker sees a collision coming
constexpr float kAvoidWeight = 1.6f;      // how hard it steers aside from one
constexpr float kAvoidMargin = 0.1f;      // [Units: m] room kept when passing
constexpr int kResolveIterations = 4;     // rounds of pushing overlapping agents apart
constexpr float kResolveFactor = 0.7f;    // share of an overlap undone per round
// [Units: m] An agent pushed less than this in a round is done pushing for the step: wedged in a
// clump, its neighbours' pushes cancel out, and the rounds after would give it about the same.
constexpr float kSettledPush = 0.005f;
constexpr unsigned kCornersEvery = 8;     // steps between an agent's corner look-ups when nothing changed
constexpr unsigned kShortcutEvery = 8;    // steps between an agent's tries at straightening its corridor
constexpr float kShortcutRadii = 30.0f;   // the straightening looks this many radii ahead
constexpr int kVisitedMax = 16;           // polygons one move along the surface may cross
constexpr int kRayMax = 32;               // polygons a straightening ray may cross
constexpr int kMaxCells = 1 << 16;
constexpr float kMinMove = 1e-4f;         // [Units: m] closer than this an agent stays put

inline float Dist2(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

}  // namespace

void NavCrowd::Reset(const dtNavMeshQuery* query, const dtQueryFilter* filter, int room) {
  query_ = query;
  filter_ = filter;
  body_.clear();
  disc_.clear();
  hot_.clear();
  corners_.clear();
  neighbours_.clear();
  owners_.clear();
  for (Path& p : paths_) p.count = 0;
  room_ = 0;
  Grow(std::max(room, 1));
  mesh_ = query ? query->getAttachedNavMesh() : nullptr;
  shapes_.clear();
  const dtMeshTile* tile = mesh_ && mesh_->getMaxTiles() == 1 ? mesh_->getTile(0) : nullptr;
  if (!tile || !tile->header) return;
  meshMin_[0] = tile->header->bmin[0];
  meshMin_[1] = tile->header->bmin[2];
  meshMax_[0] = tile->header->bmax[0];
  meshMax_[1] = tile->header->bmax[2];
  cellSize_ = 0.5f * kQueryRadii * 0.5f;  // agents of the usual half-metre radius
  cellStart_.reserve(CellsOverMesh() + 1);
  shapes_.resize(static_cast<size_t>(tile->header->polyCount));
  for (int p = 0; p < tile->header->polyCount; ++p) {
    const dtPoly& poly = tile->polys[p];
    const dtPolyDetail& detail = tile->detailMeshes[p];
    Shape& shape = shapes_[static_cast<size_t>(p)];
    float lo = FLT_MAX, hi = -FLT_MAX;
    shape.count = std::min<int>(poly.vertCount, DT_VERTS_PER_POLYGON);
    for (int k = 0; k < shape.count; ++k) {
      const float* v = &tile->verts[poly.verts[k] * 3];
      shape.x[k] = v[0];
      shape.y[k] = v[1];
      shape.z[k] = v[2];
      const unsigned short nei = poly.neis[k];
      shape.next[k] = nei != 0 && !(nei & DT_EXT_LINK) ? nei - 1 : -1;
      lo = std::min(lo, v[1]);
      hi = std::max(hi, v[1]);
    }
    for (unsigned k = 0; k < detail.vertCount; ++k) {
      const float y = tile->detailVerts[(detail.vertBase + k) * 3 + 1];
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    shape.height = hi - lo < 1e-4f ? lo : NAN;
  }
}

void NavCrowd::Grow(int room) {
  if (room <= room_) return;
  room_ = room;
  const size_t n = static_cast<size_t>(room);
  body_.reserve(n);
  disc_.reserve(n);
  hot_.reserve(n);
  corners_.reserve(n);
  neighbours_.reserve(n);
  owners_.reserve(n);
  push_.reserve(2 * n);
  touching_.reserve(n);
  settled_.reserve(n);
  spots_.reserve(n);
  cellOf_.reserve(n);
  const size_t had = paths_.size();
  if (had < n) paths_.resize(n);
  for (size_t i = had; i < n; ++i) Reserve(paths_[i], 48);
}

void NavCrowd::Reserve(Path& path, int count) {
  // Room for a move's worth of polygons on top, which the merges after a move need.
  const size_t needed = static_cast<size_t>(std::min(count, kMaxPath) + kVisitedMax);
  if (path.polys.size() < needed) path.polys.resize(std::max(needed, path.polys.size() * 3 / 2));
}

int NavCrowd::Add(NavMeshAgent* owner, dtPolyRef ref, const float* pos, const Params& params) {
  const int index = size();
  Hot h{};
  h.flags = kNeighboursStale;
  h.y = pos[1];
  body_.push_back({pos[0], pos[2], 0, 0});
  disc_.push_back({pos[0], pos[2], params.radius, 0});
  hot_.push_back(h);
  corners_.push_back({});
  neighbours_.push_back({});
  owners_.push_back(owner);
  if (paths_.size() <= static_cast<size_t>(index)) paths_.resize(static_cast<size_t>(index) + 1);
  Path& path = paths_[static_cast<size_t>(index)];
  Reserve(path, 1);
  path.polys[0] = ref;
  path.count = 1;
  room_ = std::max(room_, static_cast<int>(hot_.capacity()));
  SetParams(index, params);
  return index;
}

NavMeshAgent* NavCrowd::Remove(int index) {
  const size_t i = static_cast<size_t>(index), last = hot_.size() - 1;
  NavMeshAgent* moved = nullptr;
  // The others' lists forget the leaver and follow the last agent to its new index, so they
  // stay good until their next look round.
  const int from = static_cast<int>(last);
  for (size_t a = 0; a <= last; ++a) {
    Hot& h = hot_[a];
    int* nb = neighbours_[a].index;
    int kept = 0;
    for (int k = 0; k < h.neighbourCount; ++k)
      if (nb[k] != index) nb[kept++] = nb[k] == from ? index : nb[k];
    h.neighbourCount = static_cast<uint8_t>(kept);
  }
  if (i != last) {
    body_[i] = body_[last];
    disc_[i] = disc_[last];
    hot_[i] = hot_[last];
    corners_[i] = corners_[last];
    neighbours_[i] = neighbours_[last];
    owners_[i] = owners_[last];
    std::swap(paths_[i], paths_[last]);  // the leaver's room stays for the next to join
    moved = owners_[i];
  }
  body_.pop_back();
  disc_.pop_back();
  hot_.pop_back();
  corners_.pop_back();
  neighbours_.pop_back();
  owners_.pop_back();
  return moved;
}

void NavCrowd::SetParams(int index, const Params& params) {
  Hot& h = hot_[static_cast<size_t>(index)];
  disc_[static_cast<size_t>(index)].radius = params.radius;
  h.maxSpeed = params.maxSpeed;
  h.maxAcceleration = params.maxAcceleration;
  h.flags = static_cast<uint8_t>(params.avoid ? (h.flags | kAvoid) : (h.flags & ~kAvoid));
}

void NavCrowd::SetCorridor(int index, const float* target, const dtPolyRef* polys, int count) {
  const size_t i = static_cast<size_t>(index);
  Path& path = paths_[i];
  count = std::min(count, kMaxPath);
  Reserve(path, count);
  std::copy(polys, polys + count, path.polys.begin());
  path.count = count;
  dtVcopy(corners_[i].target, target);
  Hot& h = hot_[i];
  h.flags |= kMoving | kCornersStale;
  h.remaining = std::sqrt(Dist2(body_[i].x, body_[i].z, target[0], target[2]));
}

void NavCrowd::ResetTarget(int index) {
  const size_t i = static_cast<size_t>(index);
  Hot& h = hot_[i];
  h.flags = static_cast<uint8_t>(h.flags & ~(kMoving | kCornersStale));
  h.cornerCount = 0;
  h.remaining = 0;
  paths_[i].count = 1;
}

void NavCrowd::Halt(int index) {
  const size_t i = static_cast<size_t>(index);
  body_[i].vx = body_[i].vz = 0;
  hot_[i].nvx = hot_[i].nvz = 0;
}

// --- the step ----------------------------------------------------------------------------

void NavCrowd::BuildGrid() {
  const size_t n = hot_.size();
  float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX, widest = 0;
  for (const Body& b : body_) {
    minX = std::min(minX, b.x);
    maxX = std::max(maxX, b.x);
    minZ = std::min(minZ, b.z);
    maxZ = std::max(maxZ, b.z);
  }
  for (const Disc& d : disc_) widest = std::max(widest, d.radius);
  // A cell is half the widest query range: the 3 x 3 cells round an agent hold everybody
  // nearer than a cell, and a crowded agent finds its nearest there.
  cellSize_ = std::max(0.25f, widest * kQueryRadii * 0.5f);
  const float spanX = maxX - minX, spanZ = maxZ - minZ;
  while ((spanX / cellSize_ + 1) * (spanZ / cellSize_ + 1) > static_cast<float>(kMaxCells)) cellSize_ *= 2;
  originX_ = minX;
  originZ_ = minZ;
  cellsX_ = static_cast<int>(spanX / cellSize_) + 1;
  cellsZ_ = static_cast<int>(spanZ / cellSize_) + 1;
  const size_t cells = static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsZ_);
  // Room for a grid over the whole mesh at this cell size: the crowd spreading out later does
  // not make it grow in play.
  if (cells + 1 > cellStart_.capacity()) cellStart_.reserve(std::max(cells, CellsOverMesh()) + 1);
  cellStart_.assign(cells + 1, 0);
  cellOf_.resize(n);
  spots_.resize(n);
  const float inv = 1.0f / cellSize_;
  for (size_t i = 0; i < n; ++i) {
    const int cx = std::min(cellsX_ - 1, static_cast<int>((body_[i].x - originX_) * inv));
    const int cz = std::min(cellsZ_ - 1, static_cast<int>((body_[i].z - originZ_) * inv));
    const int c = cz * cellsX_ + cx;
    cellOf_[i] = c;
    ++cellStart_[static_cast<size_t>(c) + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  // Filled back to front so each cell lists its agents in index order.
  for (size_t i = n; i-- > 0;) {
    const size_t c = static_cast<size_t>(cellOf_[i]);
    spots_[static_cast<size_t>(--cellStart_[c + 1])] = {body_[i].x, hot_[i].y, body_[i].z, static_cast<int>(i)};
  }
  // cellStart_[c + 1] now holds each cell's start; shift back to [start, end) pairs.
  for (size_t c = 0; c < cells; ++c) cellStart_[c] = cellStart_[c + 1];
  cellStart_[cells] = static_cast<int>(n);
}

size_t NavCrowd::CellsOverMesh() const {
  const float x = (meshMax_[0] - meshMin_[0]) / cellSize_ + 1, z = (meshMax_[1] - meshMin_[1]) / cellSize_ + 1;
  return x > 0 && z > 0 ? static_cast<size_t>(std::min(x * z, static_cast<float>(kMaxCells))) : 0;
}

void NavCrowd::FindNeighbours(int i) {
  const size_t s = static_cast<size_t>(i);
  Hot& h = hot_[s];
  const float range = disc_[s].radius * kQueryRadii, limit = range * range;
  const float x = body_[s].x, y = h.y, z = body_[s].z;
  float best[kMaxNeighbours];
  int* found = neighbours_[static_cast<size_t>(i)].index;
  int count = 0;
  const int cell = cellOf_[static_cast<size_t>(i)];
  const int cx = cell % cellsX_, cz = cell / cellsX_;
  // Cells of a row lie one after another in the sorted lists: a block of cells is read row by row.
  // Farther than `worst` nobody gets in: the range, and once the list is full its last.
  float worst = limit;
  auto scan = [&](int reach) {
    const int x0 = std::max(0, cx - reach), x1 = std::min(cellsX_ - 1, cx + reach);
    const int z0 = std::max(0, cz - reach), z1 = std::min(cellsZ_ - 1, cz + reach);
    for (int row = z0; row <= z1; ++row) {
      const int end = cellStart_[static_cast<size_t>(row * cellsX_ + x1 + 1)];
      for (int k = cellStart_[static_cast<size_t>(row * cellsX_ + x0)]; k < end; ++k) {
        const Spot& o = spots_[static_cast<size_t>(k)];
        const float dx = o.x - x, dz = o.z - z;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= worst || o.index == i || std::abs(o.y - y) > kLevelGap) continue;
        int at = count < kMaxNeighbours ? count++ : kMaxNeighbours - 1;
        while (at > 0 && best[at - 1] > d2) {
          best[at] = best[at - 1];
          found[at] = found[at - 1];
          --at;
        }
        best[at] = d2;
        found[at] = o.index;
        if (count == kMaxNeighbours) worst = best[kMaxNeighbours - 1];
      }
    }
  };
  scan(1);
  // The 3 x 3 block holds everybody within a cell's width. With room for more, the block two
  // cells out is read anew for those farther away; a full list is kept as it is (one just
  // outside the block may be a little nearer than its last, which changes nothing a walker does).
  if (count < kMaxNeighbours && range > cellSize_) {
    count = 0;
    worst = limit;
    scan(2);
  }
  h.neighbourCount = static_cast<uint8_t>(count);
  h.flags = static_cast<uint8_t>(h.flags & ~kNeighboursStale);
}

void NavCrowd::FindCorners(int i) {
  const size_t s = static_cast<size_t>(i);
  Hot& h = hot_[s];
  Corners& c = corners_[s];
  const Path& path = paths_[s];
  h.flags = static_cast<uint8_t>(h.flags & ~kCornersStale);
  const std::array<float, 3> pos = position(i);
  const int found = Funnel(pos.data(), c.target, path, c);
  if (found >= 0) {
    h.cornerCount = static_cast<uint8_t>(found);
    return;
  }
  // The first point of a straight path is the start itself.
  float verts[(kMaxCorners + 1) * 3];
  unsigned char flags[kMaxCorners + 1];
  int n = 0;
  query_->findStraightPath(pos.data(), c.target, path.polys.data(), path.count, verts, flags, nullptr, &n, kMaxCorners + 1);
  int out = 0;
  for (int k = 0; k < n && out < kMaxCorners; ++k) {
    const float* v = &verts[k * 3];
    const bool end = (flags[k] & DT_STRAIGHTPATH_END) != 0;
    if (!end && ((flags[k] & DT_STRAIGHTPATH_START) || Dist2(v[0], v[2], pos[0], pos[2]) < 1e-4f)) continue;
    dtVcopy(c.verts[out], v);
    c.flags[out] = flags[k];
    ++out;
  }
  h.cornerCount = static_cast<uint8_t>(out);
}

int NavCrowd::ShapeIndex(dtPolyRef ref) const {
  if (!mesh_ || mesh_->decodePolyIdTile(ref) != 0) return -1;
  const unsigned poly = mesh_->decodePolyIdPoly(ref);
  return poly < shapes_.size() ? static_cast<int>(poly) : -1;
}

namespace {

// Twice the signed area of a, b, c seen from above: > 0 when c lies to the left of a -> b
// (x to the right, z up).
inline float Area(float ax, float az, float bx, float bz, float cx, float cz) {
  return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

struct Point {
  float x, y, z;
};

inline bool Same(const Point& a, const Point& b) {
  constexpr float kSame = 1.0f / 16384;  // [Units: m] points this near are one
  return Dist2(a.x, a.z, b.x, b.z) < kSame * kSame && std::abs(a.y - b.y) < kSame;
}

}  // namespace

// The corners of the straightest way along the corridor (the funnel over its portals, the
// edges its polygons share), from the polygons' own corners: the start is left out, the end
// flagged. -1 when the corridor is not one the shapes describe (the caller asks the mesh).
int NavCrowd::Funnel(const float* start, const float* end, const Path& path, Corners& out) const {
  if (shapes_.empty() || path.count < 1) return -1;
  const int first = ShapeIndex(path.polys[0]);
  const int last = path.count == 1 ? first : ShapeIndex(path.polys[static_cast<size_t>(path.count - 1)]);
  if (first < 0 || last < 0 || !Inside(shapes_[static_cast<size_t>(first)], start[0], start[2]) ||
      !Inside(shapes_[static_cast<size_t>(last)], end[0], end[2]))
    return -1;
  const Point goal{end[0], end[1], end[2]};
  Point apex{start[0], start[1], start[2]}, left = apex, right = apex;
  int apexAt = 0, leftAt = 0, rightAt = 0;
  // Points the funnel gives, counted as a straight path of kMaxCorners + 1 counts them (the
  // start first, corners too near the start left out) and a point on the one before taken
  // as that one.
  int points = 1, n = 0;
  Point before = apex;
  bool beforeKept = false;
  auto add = [&](const Point& p, uint8_t flags) {
    if (Same(p, goal)) flags = DT_STRAIGHTPATH_END;  // the funnel closing on the end itself
    if (Same(p, before)) {
      if (beforeKept) out.flags[n - 1] = flags;
      if (beforeKept || !(flags & DT_STRAIGHTPATH_END)) return;
    } else {
      ++points;
    }
    before = p;
    beforeKept = (flags & DT_STRAIGHTPATH_END) || Dist2(p.x, p.z, start[0], start[2]) >= 1e-4f;
    if (!beforeKept) return;
    out.verts[n][0] = p.x;
    out.verts[n][1] = p.y;
    out.verts[n][2] = p.z;
    out.flags[n] = flags;
    ++n;
  };
  // Portal k lies between polygons k and k + 1; the last one is the end itself.
  int farAt = 0, far = first;
  auto portal = [&](int k, Point& l, Point& r) {
    if (k + 1 >= path.count) {
      l = r = goal;
      return true;
    }
    // Portals are mostly taken in order: the polygon beyond one is the near side of the next.
    const int a = k == farAt ? far : ShapeIndex(path.polys[static_cast<size_t>(k)]);
    const int b = ShapeIndex(path.polys[static_cast<size_t>(k + 1)]);
    farAt = k + 1;
    far = b;
    if (a < 0 || b < 0) return false;
    const Shape& s = shapes_[static_cast<size_t>(a)];
    for (int e = 0; e < s.count; ++e) {
      if (s.next[e] != b) continue;
      const int f = e + 1 == s.count ? 0 : e + 1;
      const Point p{s.x[e], s.y[e], s.z[e]}, q{s.x[f], s.y[f], s.z[f]};
      // Seen from inside the polygon (any of its corners but these two), which end is on the left.
      const int o = f + 1 == s.count ? 0 : f + 1;
      const bool qLeft = Area(p.x, p.z, q.x, q.z, s.x[o], s.z[o]) > 0;
      l = qLeft ? q : p;
      r = qLeft ? p : q;
      return true;
    }
    return false;
  };
  for (int k = 0; k < path.count && points < kMaxCorners + 1; ++k) {
    Point l, r;
    if (!portal(k, l, r)) return -1;
    // Starting on the first portal: it bounds nothing.
    if (k == 0 && path.count > 1) {
      const float ex = r.x - l.x, ez = r.z - l.z, len2 = ex * ex + ez * ez;
      float t = len2 > 0 ? ((apex.x - l.x) * ex + (apex.z - l.z) * ez) / len2 : 0;
      t = std::clamp(t, 0.0f, 1.0f);
      if (Dist2(apex.x, apex.z, l.x + ex * t, l.z + ez * t) < 1e-6f) continue;
    }
    // The right side narrows when the portal's right end lies left of it (or on it).
    if (Area(apex.x, apex.z, right.x, right.z, r.x, r.z) >= 0) {
      if (Same(apex, right) || Area(apex.x, apex.z, left.x, left.z, r.x, r.z) < 0) {
        right = r;
        rightAt = k;
      } else {
        // It crosses the left side: the left side's end is a corner, and the funnel starts again there.
        add(left, 0);
        apex = left;
        apexAt = leftAt;
        right = left = apex;
        rightAt = leftAt = apexAt;
        k = apexAt;
        continue;
      }
    }
    if (Area(apex.x, apex.z, left.x, left.z, l.x, l.z) <= 0) {
      if (Same(apex, left) || Area(apex.x, apex.z, right.x, right.z, l.x, l.z) > 0) {
        left = l;
        leftAt = k;
      } else {
        add(right, 0);
        apex = right;
        apexAt = rightAt;
        right = left = apex;
        rightAt = leftAt = apexAt;
        k = apexAt;
        continue;
      }
    }
  }
  if (points < kMaxCorners + 1) add(goal, DT_STRAIGHTPATH_END);
  return n;
}

// A corridor planned from polygon to polygon can zigzag where a straight line would do; a
// ray along the surface toward the farthest corner known finds the straight way, when there is
// one, and the corridor takes it.
void NavCrowd::Shortcut(int i) {
  const size_t s = static_cast<size_t>(i);
  Hot& h = hot_[s];
  const Corners& c = corners_[s];
  Path& path = paths_[s];
  if (h.cornerCount < 2 || path.count < 3) return;
  const float* goal = c.verts[h.cornerCount - 1];
  float to[3] = {goal[0], goal[1], goal[2]};
  const std::array<float, 3> pos = position(i);
  const float reach = disc_[s].radius * kShortcutRadii;
  const float d = std::sqrt(Dist2(pos[0], pos[2], to[0], to[2]));
  if (d < 0.01f) return;
  if (d > reach) {
    to[0] = pos[0] + (to[0] - pos[0]) * reach / d;
    to[2] = pos[2] + (to[2] - pos[2]) * reach / d;
  }
  dtPolyRef visited[kRayMax];
  int nvisited = 0;
  float t = 0, normal[3];
  const dtStatus status = query_->raycast(path.polys[0], pos.data(), to, filter_, &t, normal, visited, &nvisited, kRayMax);
  if (dtStatusFailed(status) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) return;
  if (nvisited > 1 && t > 0.99f) {
    const int before = path.count;
    path.count = dtMergeCorridorStartShortcut(path.polys.data(), path.count, static_cast<int>(path.polys.size()),
                                              visited, nvisited);
    if (path.count != before) h.flags |= kCornersStale;
  }
}

void NavCrowd::Steer(int i, float dt) {
  const size_t s = static_cast<size_t>(i);
  Hot& h = hot_[s];
  const Body me = body_[s];
  const float radius = disc_[s].radius;
  float dvx = 0, dvz = 0;
  if ((h.flags & kMoving) && h.cornerCount > 0 && h.maxSpeed > 0) {
    const Corners& c = corners_[s];
    // Straight for the corner ahead: cutting toward the one after would run it into the wall
    // the corner goes round. Its step carries it past, and the corners are looked up again.
    const float dx = c.verts[0][0] - me.x, dz = c.verts[0][2] - me.z;
    const float d0 = std::sqrt(dx * dx + dz * dz);
    if (d0 > 1e-5f) {
      float speed = h.maxSpeed;
      // Slows down on the last stretch to stop where it is going, not past it.
      const float slow = 2.0f * radius;
      if ((c.flags[h.cornerCount - 1] & DT_STRAIGHTPATH_END) && h.remaining < slow)
        speed *= std::max(h.remaining, 0.0f) / slow;
      dvx = dx / d0 * speed;
      dvz = dz / d0 * speed;
    }
    const float desired = std::sqrt(dvx * dvx + dvz * dvz);
    if (desired > 1e-4f && h.neighbourCount > 0) {
      const int* nb = neighbours_[s].index;
      // One pass over the neighbours: it bends away from those close by (keeping its speed),
      // and, when it avoids, sees who it would run into within the horizon (they going on as
      // they go) and steers to the side it would pass them on; head on, both keep to their right.
      const bool avoid = (h.flags & kAvoid) != 0;
      float sx = 0, sz = 0, ax = 0, az = 0, worst = 0;
      for (int k = 0; k < h.neighbourCount; ++k) {
        const size_t j = static_cast<size_t>(nb[k]);
        const Body& o = body_[j];
        const float oradius = disc_[j].radius;
        const float ox = me.x - o.x, oz = me.z - o.z;
        const float d2 = ox * ox + oz * oz;
        const float reach = radius + oradius + radius;
        if (d2 < reach * reach && d2 >= 1e-8f) {
          const float d = std::sqrt(d2);
          const float w = (1.0f - d / reach) / d;
          sx += ox * w;
          sz += oz * w;
        }
        if (!avoid) continue;
        const float rx = dvx - o.vx, rz = dvz - o.vz;
        const float r2 = rx * rx + rz * rz;
        if (r2 < 1e-6f) continue;
        // Only those ahead within the horizon: t = -(o, r) / r2 in (0, horizon].
        const float along = -(ox * rx + oz * rz);
        if (along <= 0 || along > kAvoidHorizon * r2) continue;
        const float t = along / r2;
        const float cx = -ox - rx * t, cz = -oz - rz * t;  // where it would be, seen from this one
        const float miss2 = cx * cx + cz * cz;
        const float room = radius + oradius + kAvoidMargin;
        if (miss2 >= room * room) continue;
        const float miss = std::sqrt(miss2);
        float awayX, awayZ;
        if (miss > 1e-3f) {
          awayX = -cx / miss;
          awayZ = -cz / miss;
        } else {
          const float r = std::sqrt(r2);
          awayX = rz / r;
          awayZ = -rx / r;
        }
        const float urgency = (1.0f - t / kAvoidHorizon) * (1.0f - miss / room);
        ax += awayX * urgency;
        az += awayZ * urgency;
        worst = std::max(worst, urgency);
      }
      float vx = dvx + sx * desired * kSeparation, vz = dvz + sz * desired * kSeparation;
      if (avoid) {
        vx += ax * desired * kAvoidWeight;
        vz += az * desired * kAvoidWeight;
        // A collision close ahead slows it a little too.
        const float keep = desired * (1.0f - 0.4f * std::min(worst, 1.0f));
        const float len = std::sqrt(vx * vx + vz * vz);
        if (len > 1e-4f) {
          vx *= keep / len;
          vz *= keep / len;
        }
      } else {
        const float len = std::sqrt(vx * vx + vz * vz);
        if (len > 1e-4f) {
          vx *= desired / len;
          vz *= desired / len;
        }
      }
      dvx = vx;
      dvz = vz;
    }
  }
  // Reaches that velocity no faster than its acceleration allows.
  float ux = dvx - me.vx, uz = dvz - me.vz;
  const float change = std::sqrt(ux * ux + uz * uz), most = h.maxAcceleration * dt;
  if (change > most && change > 0) {
    ux *= most / change;
    uz *= most / change;
  }
  h.nvx = me.vx + ux;
  h.nvz = me.vz + uz;
}

// Overlapping agents are pushed apart, each by its share, over a few rounds (a push can make
// a new overlap); an agent exactly on top of another steps aside along its own index. In a
// clump pressed together round a target most agents are wedged, their overlaps stay as deep
// round after round, and they drop out after their first small push.
void NavCrowd::Resolve() {
  const size_t n = hot_.size();
  push_.resize(2 * n);
  touching_.clear();
  for (size_t i = 0; i < n; ++i) {
    hot_[i].contacts = static_cast<uint8_t>((1u << hot_[i].neighbourCount) - 1);
    if (hot_[i].neighbourCount) touching_.push_back(static_cast<int>(i));
  }
  // A round looks only at the pairs that overlapped in the round before: a push apart makes few
  // new overlaps, and the next step sees those.
  for (int round = 0; round < kResolveIterations && !touching_.empty(); ++round) {
    size_t kept = 0;
    for (const int t : touching_) {
      const size_t i = static_cast<size_t>(t);
      Hot& h = hot_[i];
      const Disc me = disc_[i];
      float px = 0, pz = 0;
      int contacts = 0;
      uint8_t still = 0;
      const int* nb = neighbours_[i].index;
      for (unsigned bits = h.contacts; bits; bits &= bits - 1) {
        const int k = std::countr_zero(bits);
        const Disc& o = disc_[static_cast<size_t>(nb[k])];
        float dx = me.x - o.x, dz = me.z - o.z;
        const float d2 = dx * dx + dz * dz, reach = me.radius + o.radius;
        if (d2 >= reach * reach) continue;
        still = static_cast<uint8_t>(still | (1u << k));
        float d = std::sqrt(d2);
        const float overlap = reach - d;
        if (d < 1e-4f) {
          const float turn = static_cast<float>(i) * 2.39996f;  // golden angle: nobody picks the same way
          dx = std::cos(turn);
          dz = std::sin(turn);
          d = 1;
        }
        const float share = overlap * 0.5f / d;
        px += dx * share;
        pz += dz * share;
        ++contacts;
      }
      h.contacts = still;
      if (!contacts) continue;
      const float f = kResolveFactor / static_cast<float>(contacts);
      px *= f;
      pz *= f;
      if (px * px + pz * pz < kSettledPush * kSettledPush) {
        // Its neighbours still see where this round leaves it.
        h.contacts = 0;
        push_[2 * i] = px;
        push_[2 * i + 1] = pz;
        settled_.push_back(t);
        continue;
      }
      push_[2 * i] = px;
      push_[2 * i + 1] = pz;
      touching_[kept++] = t;
    }
    touching_.resize(kept);
    for (const int t : touching_) {
      const size_t i = static_cast<size_t>(t);
      disc_[i].x += push_[2 * i];
      disc_[i].z += push_[2 * i + 1];
    }
    for (const int t : settled_) {
      const size_t i = static_cast<size_t>(t);
      disc_[i].x += push_[2 * i];
      disc_[i].z += push_[2 * i + 1];
    }
    settled_.clear();
  }
}

const NavCrowd::Shape* NavCrowd::FlatShape(dtPolyRef ref) const {
  if (!mesh_ || mesh_->decodePolyIdTile(ref) != 0) return nullptr;
  const unsigned poly = mesh_->decodePolyIdPoly(ref);
  if (poly >= shapes_.size() || std::isnan(shapes_[poly].height)) return nullptr;
  return &shapes_[poly];
}

float NavCrowd::HeightOn(dtPolyRef ref, const float* pos) const {
  // Most of a level's ground is flat boxes' tops: their polygons' heights are known.
  if (const Shape* shape = FlatShape(ref)) return shape->height;
  float height = pos[1];
  query_->getPolyHeight(ref, pos, &height);
  return height;
}

// Inside the convex polygon seen from above: on the same side of every edge.
bool NavCrowd::Inside(const Shape& shape, float x, float z) {
  bool left = false, right = false;
  for (int k = 0, j = shape.count - 1; k < shape.count; j = k++) {
    const float cross = (shape.x[k] - shape.x[j]) * (z - shape.z[j]) - (shape.z[k] - shape.z[j]) * (x - shape.x[j]);
    left |= cross > 0;
    right |= cross < 0;
    if (left && right) return false;
  }
  return true;
}

void NavCrowd::Move(int i) {
  const size_t s = static_cast<size_t>(i);
  Hot& h = hot_[s];
  Body& b = body_[s];
  const Disc& next = disc_[s];
  if (Dist2(next.x, next.z, b.x, b.z) < kMinMove * kMinMove) return;
  Path& path = paths_[s];
  // A step that stays inside a flat polygon stays on the mesh as it is: no search needed.
  if (const Shape* shape = FlatShape(path.polys[0]); shape && Inside(*shape, next.x, next.z)) {
    b.x = next.x;
    b.z = next.z;
    h.y = shape->height;
    return;
  }
  Reserve(path, path.count);
  dtPolyRef visited[kVisitedMax];
  int nvisited = 0;
  float result[3];
  const float from[3] = {b.x, h.y, b.z}, to[3] = {next.x, h.y, next.z};
  if (dtStatusFailed(query_->moveAlongSurface(path.polys[0], from, to, filter_, result, visited, &nvisited,
                                              kVisitedMax)))
    return;
  const dtPolyRef ahead = path.count > 1 ? path.polys[1] : 0;
  const dtPolyRef was = path.polys[0];
  path.count = dtMergeCorridorStartMoved(path.polys.data(), path.count, static_cast<int>(path.polys.size()), visited,
                                         nvisited);
  // Stepping into the next polygon of the corridor leaves the corners ahead as they were; any
  // other change of the first polygon (pushed sideways into another) looks them up again.
  if (path.polys[0] != was && path.polys[0] != ahead) h.flags |= kCornersStale;
  b.x = result[0];
  b.z = result[2];
  h.y = HeightOn(path.polys[0], result);
}

void NavCrowd::Step(float dt) {
  const int n = size();
  if (n == 0 || !query_) return;
  ++steps_;
  BuildGrid();
  for (int i = 0; i < n; ++i) {
    Hot& h = hot_[static_cast<size_t>(i)];
    // Every other step: in a step an agent moves a tenth of a metre at most, and a list a step
    // old still holds those nearest.
    if (((steps_ + static_cast<unsigned>(i)) & 1u) == 0 || (h.flags & kNeighboursStale)) FindNeighbours(i);
    if (h.flags & kMoving) {
      const unsigned phase = steps_ + static_cast<unsigned>(i);
      if (phase % kShortcutEvery == 0) Shortcut(i);
      // Now and then in case it was pushed off its line; seldom when it walks straight at its end.
      const unsigned every = h.cornerCount && (corners_[static_cast<size_t>(i)].flags[0] & DT_STRAIGHTPATH_END)
                                 ? 2 * kCornersEvery : kCornersEvery;
      bool look = (h.flags & kCornersStale) || h.cornerCount == 0 || phase % every == every / 2;
      if (!look) {
        // Reaching the corner ahead: the next one takes over.
        const Corners& c = corners_[static_cast<size_t>(i)];
        const float radius = disc_[static_cast<size_t>(i)].radius;
        look = !(c.flags[0] & DT_STRAIGHTPATH_END) &&
               Dist2(c.verts[0][0], c.verts[0][2], body_[static_cast<size_t>(i)].x, body_[static_cast<size_t>(i)].z) <
                   4.0f * radius * radius;
      }
      if (look) FindCorners(i);
    }
    Steer(i, dt);
  }
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    Body& b = body_[i];
    b.vx = hot_[i].nvx;
    b.vz = hot_[i].nvz;
    disc_[i].x = b.x + b.vx * dt;
    disc_[i].z = b.z + b.vz * dt;
  }
  Resolve();
  for (int i = 0; i < n; ++i) Move(i);
  // What is left to walk, along the corners from where it now stands.
  for (int i = 0; i < n; ++i) {
    Hot& h = hot_[static_cast<size_t>(i)];
    if (!(h.flags & kMoving)) continue;
    const Corners& c = corners_[static_cast<size_t>(i)];
    float left = 0;
    const std::array<float, 3> pos = position(i);
    const float* from = pos.data();
    for (int k = 0; k < h.cornerCount; ++k) {
      left += dtVdist(from, c.verts[k]);
      from = c.verts[k];
    }
    if (h.cornerCount == 0 || !(c.flags[h.cornerCount - 1] & DT_STRAIGHTPATH_END)) left += dtVdist(from, c.target);
    h.remaining = left;
  }
}

}  // namespace evac

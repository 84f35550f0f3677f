// The inside of PhysicsSystem: one Bullet collision object per live collider (its shape and
// pose, for Bullet's narrowphase: GJK overlap, convex sweeps, rays and contact tests), a uniform
// grid over the ground plane that finds the candidates for all of those, the trigger contact
// table and the scratch buffers the step reuses.
//
// Why our grid and not Bullet's broadphase: the pair cache drops a proxy's pairs by walking
// every pair in the world (each removed collider cost O(all pairs)), and keeping the dynamic
// tree up to date for thousands of moving volumes cost more than the whole trigger pass. The
// level is a flat field of metre-sized things, which 4 m cells serve in constant time per
// collider; only bodies look for partners, so static-only pairs are never even looked at.
#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/Overlap.h"
#include "engine/scene/Object.h"

namespace evac {

class CharacterController;
enum class CollisionFlags : uint8_t;

struct PhysicsSystem::Impl {
  // Loose grids on x and z: each entry sits in the one cell holding its centre, and a cell
  // remembers how far its members reach past its edges, so a search looks only at cells whose
  // reach touches it and never meets an entry twice. Levels of finer and coarser cells can be
  // added (kLevels); measured on the benchmarks, one 4 m level beat a 2 m + 8 m pair for small
  // volumes. A coarse 32 m level holds room-sized volumes (a level's phase areas, zones), which
  // would otherwise be checked by every search; anything wider than 16 m half width (floors,
  // long walls) lives in a list every search checks.
  // Bodies of the coarse size (a zombie's patrol area) have a coarse grid of their own: the
  // step finds their pairs with small bodies from the coarse side only, so the thousands of
  // small bodies never scan the hundreds of areas around them.
  struct Cell {
    int x = 0, z = 0;
    int level = 0;
    bool oversize = false;
    bool placed = false;
    bool coarseBody = false;  // in coarseBodies instead of levels[level]
  };
  struct Bucket;
  static constexpr int kLevels = 2;
  static constexpr float kCellSize[kLevels] = {4.0f, 32.0f};  // [Units: m]
  static constexpr float kLoose[kLevels] = {2.0f, 16.0f};     // [Units: m] largest half width per level
  static constexpr int kBucketBits = 12;  // 64 x 64 buckets per level, wrapping every 64 cells
  static constexpr size_t kBucketRoom = 32;   // members a cell has room for when first used
  static constexpr size_t kPartnerRoom = 32;  // contacts a volume has room for when added

  // What searches read first. Each grid cell holds copies of these, so a search scans
  // contiguous memory and only touches an entry once its box overlaps.
  struct GridBox {
    Vector3 min, max;
    int32_t slot = -1;
    int32_t cellX = 0, cellZ = 0;  // the cell holding the box's centre
    uint32_t layerBit = 0;  // 1 << the object's layer, as of the last sync
    uint32_t bodyIndex = 0;  // the body object's table index (live objects never share one)
    bool trigger = false;
    bool body = false;
    bool coarseBody = false;  // sits in the coarse body grid
    // Non-short-circuit: one well-predicted branch instead of six.
    bool Overlaps(Vector3 lo, Vector3 hi) const {
      return (min.x <= hi.x) & (max.x >= lo.x) & (min.z <= hi.z) & (max.z >= lo.z) & (min.y <= hi.y) & (max.y >= lo.y);
    }
  };

  // A contact seen from one side: a volume has a handful, so a short scan beats hashing the pair.
  struct Link {
    int32_t other;
    uint32_t contact;  // index in contacts
  };

  // The volume comes first: the step's pair test reads only these two lines of a candidate.
  struct Entry {
    ColliderShape world;           // the volume as last synced
    Bounds bounds;
    Collider* collider = nullptr;  // null when the slot is free
    int32_t slot = -1;
    ObjectId id;
    uint64_t order = 0;
    uint32_t epoch = 0;            // bumped each time the slot is taken
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    ObjectId bodyObject;           // the object whose Rigidbody / controller makes this a body
    bool controller = false;
    bool body = false;
    bool trigger = false;
    Cell cell;
    std::vector<Link> partners;  // the trigger contacts this one is in, both sides list each
  };

  struct Contact {
    uint64_t key = 0;
    uint32_t lastStep = 0;
    bool entered = false;  // the enter went out (or nobody listened): stays and the exit may follow
    bool live = false;     // false while the record waits in freeContacts
  };

  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    uint64_t key;
    uint64_t orderLo, orderHi;
    Collider* lo;
    Collider* hi;
    ObjectId idLo, idHi;
    ObjectId bodyLo, bodyHi;  // the objects owning each side's body, also told
    uint32_t contact;         // index in contacts (checked against key: records are reused)
  };

  explicit Impl(World& w);
  ~Impl();

  // --- registry (PhysicsSystem.cpp) ---
  int32_t Add(Collider& c);
  void Remove(Collider& c);
  void SyncEntry(Entry& e, bool force);
  void SyncAll();
  void ApplyShape(Entry& e, const ColliderShape& s);
  void RefreshBodies();
  bool ComputeBody(Entry& e) const;
  uint8_t HasListeners(const Entry& e) const;
  void Step();
  void Deliver(EventKind kind, std::vector<Event>& events);
  void DeliverSide(EventKind kind, const Event& ev, bool loSide);
  bool StillValid(EventKind kind, const Event& ev) const;
  bool Overlapping(const Entry& a, const Entry& b) const;
  Event MakeEvent(uint64_t key, uint32_t contact) const;
  void EraseContact(uint64_t key);
  // The live contact of the pair, or null.
  const Contact* FindContact(uint64_t key) const {
    for (const Link& l : entries[static_cast<size_t>(KeyLo(key))].partners)
      if (l.other == KeyHi(key)) return &contacts[l.contact];
    return nullptr;
  }
  Contact* FindContact(uint64_t key) { return const_cast<Contact*>(std::as_const(*this).FindContact(key)); }

  // --- grid (PhysicsSystem.cpp) ---
  Cell CellOf(const Bounds& b, bool body) const;
  static size_t BucketIndex(int x, int z) {
    return (static_cast<uint32_t>(z) & 63u) << 6 | (static_cast<uint32_t>(x) & 63u);
  }
  void GridPlace(Entry& e);
  void GridLift(Entry& e);
  // After boxes[e.slot] changed: moves the entry to its new cell or refreshes its copy.
  void GridUpdate(Entry& e);
  // Calls visit(box) once for every live entry whose box overlaps the box from lo to hi (but
  // not the coarse bodies when withCoarseBodies is false).
  template <class F>
  void GridVisit(Vector3 lo, Vector3 hi, F&& visit, bool withCoarseBodies = true) {
    {
      // A search wider than the collider count is cheaper as a plain walk.
      const int64_t w = CellIndex(hi.x + kLoose[0], 0) - CellIndex(lo.x - kLoose[0], 0) + 1;
      const int64_t d = CellIndex(hi.z + kLoose[0], 0) - CellIndex(lo.z - kLoose[0], 0) + 1;
      if (w * d > static_cast<int64_t>(entries.size())) {
        for (const Entry& e : entries) {
          if (!e.collider) continue;
          const GridBox& box = boxes[static_cast<size_t>(e.slot)];
          if ((withCoarseBodies || !box.coarseBody) && box.Overlaps(lo, hi)) visit(box);
        }
        return;
      }
    }
    // The last pass is the coarse body grid, laid out like the coarsest level.
    const int passes = withCoarseBodies ? kLevels + 1 : kLevels;
    for (int pass = 0; pass < passes; ++pass) {
      const int level = pass < kLevels ? pass : kLevels - 1;
      const float size = kCellSize[level];
      const std::vector<Bucket>& grid = pass < kLevels ? levels[static_cast<size_t>(level)] : coarseBodies;
      const int x0 = CellIndex(lo.x - kLoose[level], level), x1 = CellIndex(hi.x + kLoose[level], level);
      const int z0 = CellIndex(lo.z - kLoose[level], level), z1 = CellIndex(hi.z + kLoose[level], level);
      for (int z = z0; z <= z1; ++z) {
        const float cz0 = static_cast<float>(z) * size, cz1 = cz0 + size;
        for (int x = x0; x <= x1; ++x) {
          const Bucket& bucket = grid[BucketIndex(x, z)];
          if (bucket.items.empty()) continue;
          const float cx0 = static_cast<float>(x) * size, cx1 = cx0 + size;
          if (cx0 - bucket.reach > hi.x || cx1 + bucket.reach < lo.x || cz0 - bucket.reach > hi.z ||
              cz1 + bucket.reach < lo.z)
            continue;
          for (const GridBox& box : bucket.items)
            // The cell check drops members of another cell that wraps onto this bucket.
            if (box.Overlaps(lo, hi) & (box.cellX == x) & (box.cellZ == z)) visit(box);
        }
      }
    }
    for (const GridBox& box : oversize)
      if (box.Overlaps(lo, hi)) visit(box);
  }
  // Far-off (or non-finite) coordinates share the outermost cells instead of overflowing an
  // int; the limit leaves room to step one cell past it.
  static int CellIndex(float v, int level) {
    constexpr float kLimit = 1 << 28;
    const float cell = std::floor(v / kCellSize[level]);
    if (!(cell > -kLimit)) return cell != cell ? 0 : -(1 << 28);
    return cell < kLimit ? static_cast<int>(cell) : 1 << 28;
  }

  // --- queries (PhysicsQueries.cpp) ---
  void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>* out, int* count);
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
               bool hitTriggers);
  void DebugLines(std::vector<PhysicsDebugLine>& out) const;

  // --- character controller (ControllerMove.cpp) ---
  CollisionFlags Move(CharacterController& cc, Vector3 delta);

  static uint64_t Key(int32_t a, int32_t b) {
    uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
  }
  static int32_t KeyLo(uint64_t k) { return static_cast<int32_t>(k >> 32); }
  static int32_t KeyHi(uint64_t k) { return static_cast<int32_t>(k & 0xffffffffu); }
  Entry& EntryOf(const btCollisionObject* o) { return entries[static_cast<size_t>(o->getUserIndex())]; }
  const Entry& EntryOf(const btCollisionObject* o) const { return entries[static_cast<size_t>(o->getUserIndex())]; }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btNullPairCache noPairs;
  btDbvtBroadphase broadphase;  // required by btCollisionWorld; nothing is ever added to it
  btCollisionWorld bullet;

  std::vector<Entry> entries;
  std::vector<int32_t> freeSlots;
  size_t liveCount = 0;
  std::vector<ObjectId> refreshing;   // bodyChanges being worked through
  // Lists for Remove, one per nesting level (an exit callback may disable another collider).
  std::deque<std::pair<std::vector<Event>, std::vector<Link>>> removeScratch;
  size_t removeDepth = 0;
  std::vector<ObjectId> bodyChanges;  // objects whose Rigidbody / controller came or went

  std::vector<GridBox> boxes;  // by slot
  std::vector<uint32_t> gridIndex;  // by slot: where the slot's copy sits in its cell (or oversize)
  std::vector<overlap::Probe> probes;  // by slot
  // Whether an entry's objects have trigger listeners, worked out once per step (by slot).
  std::vector<uint32_t> listenOwnEpoch, listenBodyEpoch;  // 0: not worked out yet
  std::vector<uint8_t> listens;
  std::vector<uint32_t> listenStep;  // by slot: the step whose scan last worked listens[] out
  bool hearsFrozen = false;          // set from the pair scan to the end of the exit sweep
  // Bumped whenever the world's behaviour changes moved on; a slot worked out in the current
  // generation needs no look at its objects (0: never worked out).
  std::vector<uint64_t> listenGeneration;  // by slot
  uint64_t hearsGeneration = 1;
  uint64_t behaviourChangesSeen = 0;
  void RefreshHearsGeneration() {
    if (world.behaviourChanges() != behaviourChangesSeen) {
      behaviourChangesSeen = world.behaviourChanges();
      ++hearsGeneration;
    }
  }
  // By slot, filled for one body at a time during the scan: the contact it has with that slot
  // (UINT32_MAX for none), so a crowded trigger finds its pairs without walking its partners.
  std::vector<uint32_t> linkOf;
  // Whether enabled behaviours on the collider's object or its body hear trigger events, and
  // stays in particular (most only care about enters); asked once per step.
  enum : uint8_t { kHearsEvents = 1, kHearsStays = 2 };
  // Worked out again only when the components of the collider's object or its body changed.
  uint8_t Hears(int32_t slot) {
    const size_t i = static_cast<size_t>(slot);
    // While no behaviour anywhere came or went since the slot was worked out, it stands;
    // otherwise the objects' epochs tell. Nothing changes components during the pair scan.
    if (listenGeneration[i] == hearsGeneration) return listens[i];
    if (hearsFrozen && listenStep[i] == stepIndex) return listens[i];
    const Entry& e = entries[i];
    const uint32_t own = e.collider->gameObject().behaviourEpoch();
    uint32_t body = 0;
    if (e.bodyObject != ObjectId{})
      if (auto* go = static_cast<const GameObject*>(ObjectTable::Find(e.bodyObject))) body = go->behaviourEpoch();
    if (listenOwnEpoch[i] != own || listenBodyEpoch[i] != body) {
      listenOwnEpoch[i] = own;
      listenBodyEpoch[i] = body;
      listens[i] = HasListeners(e);
    }
    listenStep[i] = stepIndex;
    listenGeneration[i] = hearsGeneration;
    return listens[i];
  }
  bool Listens(int32_t slot) { return Hears(slot) & kHearsEvents; }
  bool ListensToStays(int32_t slot) { return Hears(slot) & kHearsStays; }
  struct Bucket {
    std::vector<GridBox> items;
    float reach = 0;  // [Units: m] the widest member's half width; reset when the cell empties
  };
  std::vector<Bucket> levels[kLevels];
  std::vector<Bucket> coarseBodies;
  std::vector<GridBox> oversize;
  std::vector<Bucket>& GridOf(const Cell& c) { return c.coarseBody ? coarseBodies : levels[c.level]; }

  // Dense, so the step's sweep for pairs gone apart reads one array; freed records are reused.
  std::vector<Contact> contacts;
  std::vector<uint32_t> freeContacts;
  size_t contactCount = 0;
  uint32_t stepIndex = 0;

  // Scratch, reused so a step and a query allocate nothing once warm.
  std::vector<Event> enters, stays, exits;
  std::vector<Collider*> colliderOf;   // by slot, for building query results without the entries
  std::vector<uint64_t> orderOf;       // by slot

  // Live colliders by creation order (rank), so a query marks its hits in a bitset by rank and
  // reads them out already in order instead of sorting. Removal leaves a hole (-1), compacted
  // once holes are half the list.
  std::vector<int32_t> rankSlot;
  std::vector<uint64_t> rankOrder;
  std::vector<uint32_t> rankOf;  // by slot
  size_t rankHoles = 0;
  std::vector<uint64_t> hitBits;  // by rank
  void RankInsert(int32_t slot);
  void RankErase(int32_t slot);
};

}  // namespace evac

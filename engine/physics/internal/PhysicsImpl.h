// The inside of PhysicsSystem: the collider records (one Bullet collision object each, for
// Bullet's narrowphase: GJK overlap, convex sweeps, rays and contact tests), the loose grid
// that finds the candidates for all of those, the trigger contact table and the scratch the
// step reuses. A step reads top to bottom in Step(): bodies refreshed, records synced, pairs
// scanned, contacts swept, events delivered.
#pragma once

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/assets/ProjectSettings.h"
#include "engine/containers/SlotPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/CandidatePairs.h"
#include "engine/physics/internal/ColliderRecord.h"
#include "engine/physics/internal/ContactTable.h"
#include "engine/physics/internal/CreationRanks.h"
#include "engine/physics/internal/LooseGrid.h"
#include "engine/scene/Object.h"
#include "engine/scene/TransformPool.h"

namespace evac {

class CharacterController;
enum class CollisionFlags : uint8_t;

struct PhysicsSystem::Impl {
  using Contact = ContactTable::Contact;
  using Link = ContactTable::Link;

  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    uint64_t key;
    uint64_t orderLo, orderHi;
    Collider* lo;
    Collider* hi;
    ObjectId idLo, idHi;
    ObjectId bodyLo, bodyHi;  // the objects owning each side's body, also told
    uint32_t contact;         // index in the contact table (checked against key: records are reused)
  };

  explicit Impl(World& w);
  ~Impl();

  // --- the collider table (PhysicsSystem.cpp) ---
  int32_t Add(Collider& c);
  // Gives every list kept by slot room for `slots` slots in all (capacity only: nothing is
  // written), so the table grows to that many without copying or allocating.
  void MakeRoom(size_t slots);
  void Remove(Collider& c);
  ColliderRecord& record(int32_t slot) { return records[static_cast<uint32_t>(slot)]; }
  const ColliderRecord& record(int32_t slot) const { return records[static_cast<uint32_t>(slot)]; }
  int32_t slotCount() const { return static_cast<int32_t>(records.capacity()); }
  // Brings the record up to its collider's flags and volume; a change marks it moved.
  // The last pose SyncAll read and where from: a body's volumes, made together, sit in slots
  // side by side and mostly read one transform (their parts sit at its origin).
  struct PoseMemo {
    const Transform* from = nullptr;
    Transform::WorldPose pose;
  };
  void Sync(int32_t slot, PoseMemo* memo = nullptr);
  // Syncs every live record, in slot order. With `active`, also lists (in slot order) the slots
  // the pair scan has work for: the moved ones and the coarse bodies.
  void SyncAll(std::vector<int32_t>* active = nullptr);
  // The live slots in order, made again after colliders came or went.
  const std::vector<int32_t>& LiveSlots();
  // The record's volume is now s (from a sync or a controller's move).
  void ApplyShape(int32_t slot, const ColliderShape& s);
  // The record's volume (world) was just written: everything that follows from it, grid box
  // included.
  void Refile(int32_t slot);
  // Refile, where filedAsIs says the grid's copy still has the record's layer, flags and body
  // (only the volume moved): the box then moves in place while it keeps to its cell.
  void Reshaped(int32_t slot, bool filedAsIs);
  // Sync's common case, a box turned about the vertical only with no Bullet shape to keep up:
  // the volume, its yaw and its bounds in one pass.
  void SyncUprightBox(ColliderRecord& r, const Transform::WorldPose& pose, bool filedAsIs);
  // Sync's most common case done in line (true), or nothing done (false: Sync it).
  // pinsHold: PinsHold() as the walk began.
  [[gnu::always_inline]] inline bool SyncBox(ColliderRecord& r, PoseMemo& memo, bool pinsHold);
  // No part a record's pose is read past moved since the last full sync: every record's
  // poseFrom still stands for its transform.
  bool PinsHold() const noexcept { return transforms.pinnedMoves() == pinnedMovesSeen; }
  // Files the record's box in the grid as it now stands.
  void FileBox(int32_t slot);
  void RefreshBodies();
  bool ComputeBody(ColliderRecord& r) const;

  // --- the step (PhysicsStep.cpp), in the order it runs ---
  void Step();
  // Finds the pairs of the moved volumes of one body (count slots, rising), in one visit of the
  // grid around them all.
  void ScanBody(const int32_t* slots, int32_t count);
  // Whether the slot's margin box still stands for its volume (see CandidatePairs).
  [[gnu::always_inline]] inline bool MarginHolds(int32_t slot) const;
  // Lists the slot's candidates afresh from the grid, around a new margin box.
  void FindCandidates(int32_t slot);
  // Tests the moved slot's candidate pairs, each pair of two moved volumes once.
  void TestCandidates(int32_t slot);
  // Tests the pair, and refreshes its contact when it overlaps (made and entered when new).
  // The scanner is the one of the two whose visit met the pair.
  // Returns whether they overlap.
  bool Touch(int32_t first, int32_t second, int32_t scanner);
  // Touch for a pair known to overlap still: only its contact is refreshed. False when it has
  // no contact (then nothing was done).
  bool TouchStanding(int32_t slot, int32_t other);
  // Whether the slot's margin box lies within the other's unturned box (see
  // CandidatePairs::Entry::standing).
  bool MarginWithin(int32_t slot, int32_t other) const;
  // Contacts not touched by the scan: kept where neither side changed, otherwise gone.
  void SweepContacts();
  // Whether the two slots' volumes overlap (touching counts): the boxes settle most pairs, the
  // shapes (kept out of line) the rest.
  bool Overlapping(int32_t first, int32_t second);
  [[gnu::noinline]] bool ShapesOverlap(ColliderRecord& a, ColliderRecord& b);
  // The layers a collider of the layer bit meets in the pair scan.
  uint32_t MeetsOf(uint32_t layerBit) const {
    return layerBit ? meets[static_cast<size_t>(__builtin_ctz(layerBit))] : ~0u;
  }
  uint32_t GroupsMetBy(uint32_t layerBit) const {
    return layerBit ? groupsMet[static_cast<size_t>(__builtin_ctz(layerBit))] : LooseGrid::kAllGroups;
  }
  // Works out the grid's collision groups from the matrix, files every box again and has
  // every pair tested afresh: pairs of layers that stopped meeting go out with their exits.
  void ApplyLayerCollisions();

  // --- trigger events (PhysicsEvents.cpp) ---
  Event MakeEvent(uint64_t key, uint32_t contact) const;
  void Deliver(EventKind kind, std::vector<Event>& events);
  void DeliverSide(EventKind kind, const Event& ev, bool loSide);
  bool StillValid(EventKind kind, const Event& ev) const;
  // Whether enabled behaviours on the collider's object or its body hear trigger events, and
  // stays in particular (most only care about enters).
  enum : uint8_t { kHearsEvents = 1, kHearsStays = 2 };
  // The answer stands while no behaviour anywhere came or went since it was worked out (the
  // common case, asked for every standing contact at every step); otherwise HearsAfresh.
  uint8_t Hears(int32_t slot) {
    const ColliderRecord& r = record(slot);
    return r.listenGeneration == hearsGeneration ? r.listens : HearsAfresh(slot);
  }
  uint8_t HearsAfresh(int32_t slot);
  uint8_t HasListeners(const ColliderRecord& r) const;
  bool Listens(int32_t slot) { return Hears(slot) & kHearsEvents; }
  bool ListensToStays(int32_t slot) { return Hears(slot) & kHearsStays; }
  void RefreshHearsGeneration() {
    if (world.behaviourChanges() != behaviourChangesSeen) {
      behaviourChangesSeen = world.behaviourChanges();
      ++hearsGeneration;
    }
  }

  // --- queries (PhysicsQueries.cpp) ---
  void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>* out, int* count);
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
               bool hitTriggers);
  void DebugLines(std::vector<PhysicsDebugLine>& out) const;

  // --- character controller (ControllerMove.cpp) ---
  CollisionFlags Move(CharacterController& cc, Vector3 delta);

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btNullPairCache noPairs;
  btDbvtBroadphase broadphase;  // required by btCollisionWorld; nothing is ever added to it
  btCollisionWorld bullet;
  const TransformPool& transforms;  // this World's, whose count of pinned moves says when to look again
  uint64_t pinnedMovesSeen = 0;     // its count as of the last full sync

  SlotPool<ColliderRecord> records;  // by slot
  // Slots the by-slot lists have room for (MakeRoom). A load sizes it from the colliders it
  // is about to enable, with kPlayRoom more for what play brings (a pool filled at Awake,
  // spawns); past it the table grows by an eighth at a time.
  size_t room = 0;
  static constexpr size_t kPlayRoom = 256;
  LooseGrid grid;
  ContactTable contacts;
  CandidatePairs candidates;
  CreationRanks ranks;

  std::vector<ObjectId> bodyChanges;  // objects whose Rigidbody / controller came or went
  std::vector<ObjectId> refreshing;   // bodyChanges being worked through
  // Lists for Remove, one per nesting level (an exit callback may disable another collider).
  std::deque<std::pair<std::vector<Event>, std::vector<Link>>> removeScratch;
  size_t removeDepth = 0;

  uint32_t stepIndex = 0;
  // Bumped whenever the world's behaviour changes moved on; a slot worked out in the current
  // generation needs no look at its objects.
  uint64_t hearsGeneration = 1;
  uint64_t behaviourChangesSeen = 0;
  bool hearsFrozen = false;  // set from the pair scan to the end of the sweep

  // Scratch, reused so a step and a query allocate nothing once warm.
  std::vector<Event> enters, stays, exits;
  // By slot, for the scan: what the collider does in it this step (quiet outside the scan).
  std::vector<uint8_t> scans;
  // The live slots in order (stale once a collider came or went), and the slots with work in
  // this step's pair scan: the scan and the sweep walk these instead of the whole table.
  std::vector<int32_t> live;
  bool liveStale = true;
  std::vector<int32_t> active;

  // The layer collision matrix: by layer, the layers its colliders are paired with (always
  // symmetric). Only the pair scan reads it; sphere overlaps, rays and controller sweeps keep
  // to the masks their callers give.
  std::array<uint32_t, 32> meets = world.project().layerCollisions;
  std::array<uint32_t, 32> groupsMet{};  // by layer: the grid groups holding a layer it meets
  bool layersChanged = true;             // ApplyLayerCollisions before the next scan
};

}  // namespace evac

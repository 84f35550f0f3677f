// One physics step: the records catch up with their colliders, the colliders whose pairs may
// have changed look for them in the grid, the contacts nobody touched are kept or dropped, and
// the trigger events go out in creation order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/internal/Overlap.h"
#include "engine/physics/internal/PhysicsImpl.h"

namespace evac {

namespace {

// What a collider does in the pair scan.
enum : uint8_t {
  kQuiet = 0,  // its pairs are tested from the other side, or kept as they were
  kScansAsBody = 1,  // a coarse body: meets everything near it in the grid, every step
  kTestsCandidates = 2,  // moved: tests its candidate pairs
};

// The most volumes of one body that share a visit of the grid.
constexpr int32_t kBodyRun = 8;
// How many slots ahead of the scan the partner lists are fetched.
constexpr size_t kAhead = 8;
// [Units: m] How far a volume's margin box reaches past it when it looks for candidates: a
// zombie walks out of it about every twenty steps. Measured on the horde arena, 1 m beat 0.25
// and 0.5 at 500 and 2,000 zombies: the longer lists cost less than the looks they spare.
constexpr float kMargin = 1.0f;

}  // namespace

void PhysicsSystem::SetLayersMeet(int layerA, int layerB, bool meet) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  auto set = [&](int row, int layer) {
    uint32_t& bits = impl_->meets[static_cast<size_t>(row)];
    bits = meet ? bits | 1u << layer : bits & ~(1u << layer);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  impl_->layersChanged = true;
}

bool PhysicsSystem::LayersMeet(int layerA, int layerB) const {
  return layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32 &&
         (impl_->meets[static_cast<size_t>(layerA)] >> layerB & 1u);
}

void PhysicsSystem::Impl::ApplyLayerCollisions() {
  layersChanged = false;
  // Layers with the same row meet the same layers, so a scanner either wants all of a group or
  // none of it. Past the grid's room, the last group takes the rest (walked more often, still
  // filtered pair by pair).
  std::array<uint8_t, 32> groupOf{};
  std::array<uint32_t, LooseGrid::kGroups> rowOf{}, layersOf{};
  int groupCount = 0;
  for (size_t layer = 0; layer < 32; ++layer) {
    int g = 0;
    while (g < groupCount && rowOf[static_cast<size_t>(g)] != meets[layer]) ++g;
    if (g == groupCount) {
      if (groupCount < LooseGrid::kGroups) rowOf[static_cast<size_t>(groupCount++)] = meets[layer];
      else g = LooseGrid::kGroups - 1;
    }
    groupOf[layer] = static_cast<uint8_t>(g);
    layersOf[static_cast<size_t>(g)] |= 1u << layer;
  }
  for (size_t layer = 0; layer < 32; ++layer) {
    groupsMet[layer] = 0;
    for (size_t g = 0; g < LooseGrid::kGroups; ++g)
      if (layersOf[g] & meets[layer]) groupsMet[layer] |= 1u << g;
  }
  grid.SetGroups(groupOf);
  candidates.InvalidateAll();
  for (int32_t slot = 0; slot < slotCount(); ++slot) {
    ColliderRecord& r = record(slot);
    if (!r.collider) continue;
    FileBox(slot);
    r.moved = true;
  }
}

void PhysicsSystem::Impl::Step() {
  if (!bodyChanges.empty()) RefreshBodies();
  SyncAll(&active);
  if (layersChanged) {
    ApplyLayerCollisions();
    active = LiveSlots();  // all moved now
  }
  ++stepIndex;
  enters.clear();
  stays.clear();
  exits.clear();
  RefreshHearsGeneration();
  hearsFrozen = true;

  // Only bodies have pairs: statics near statics are never looked at. A pair both of whose
  // members kept their volume, flags and body cannot have changed, so only the moved ones
  // test theirs, from their candidate lists; a moved volume that left its margin box (or whose
  // flags or body changed) first looks in the grid for its candidates again. Coarse bodies
  // look in the grid at every step: small volumes leave the coarse grid out of their looks.
  // Every other slot is quiet: its scans entry was put back at the end of the step it worked in.
  for (const int32_t slot : active) {
    const ColliderRecord& r = record(slot);
    const uint8_t role = r.body && grid.box(slot).coarseBody ? kScansAsBody : kTestsCandidates;
    scans[static_cast<size_t>(slot)] = role;
    // A body grown to the coarse size leaves the candidate lists: its own look finds its pairs.
    if (role == kScansAsBody && candidates.margin(slot).valid) candidates.Drop(slot);
    // All looks come before any test: a candidate found by a later slot's look is then
    // tested by whichever side the tests give it to.
    if (role == kTestsCandidates && !MarginHolds(slot)) FindCandidates(slot);
  }
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    // A scanner's partner list is read for every pair it meets; it is fetched while the
    // scanners before it work.
    if (i + kAhead < count) contacts.Prefetch(active[i + kAhead]);
    int32_t slot = active[i];
    const uint8_t role = scans[static_cast<size_t>(slot)];
    // Most moved volumes have nobody near that they meet (a zombie's boxes away from the
    // character): no call for an empty list.
    if (role == kTestsCandidates) {
      if (candidates.count(slot) != 0) TestCandidates(slot);
    } else {
      ScanBody(&slot, 1);
    }
  }
  SweepContacts();
  // Whatever changes from here on (a callback enabling or moving a collider) is looked at by
  // the next step. Only active slots were moved (or a freed slot, whose flag nobody reads).
  for (const int32_t slot : active) {
    record(slot).moved = false;
    scans[static_cast<size_t>(slot)] = kQuiet;
  }
  hearsFrozen = false;

  if (!enters.empty()) Deliver(EventKind::Enter, enters);
  if (!stays.empty()) Deliver(EventKind::Stay, stays);
  if (!exits.empty()) Deliver(EventKind::Exit, exits);
}

void PhysicsSystem::Impl::ScanBody(const int32_t* slots, int32_t count) {
  // The grid is not changed while the scan runs, so its boxes are read in place.
  const GridBox* members[kBodyRun];
  uint32_t meet[kBodyRun];
  uint32_t groups = 0;
  Vector3 lo = grid.box(slots[0]).min, hi = grid.box(slots[0]).max;
  for (int32_t k = 0; k < count; ++k) {
    members[k] = &grid.box(slots[k]);
    meet[k] = MeetsOf(members[k]->layerBit);
    groups |= GroupsMetBy(members[k]->layerBit);
    lo = Vector3::Min(lo, members[k]->min);
    hi = Vector3::Max(hi, members[k]->max);
  }
  // One body: the same body object and coarseness for all.
  const uint32_t bodyIndex = members[0]->bodyIndex;
  const bool coarse = members[0]->coarseBody;
  grid.Visit(
      lo, hi,
      [&](const GridBox& box) {
        const int32_t other = box.slot;
        bool otherScans = false;
        if (box.body) {
          // The volumes of one body never touch each other: a zombie's own colliders overlap
          // all the time and nobody wants to hear it.
          if (box.bodyIndex == bodyIndex) return;
          otherScans = scans[static_cast<size_t>(other)] == kScansAsBody;
        }
        for (int32_t k = 0; k < count; ++k) {
          const GridBox& self = *members[k];
          if (!box.Overlaps(self.min, self.max) || (!self.trigger && !box.trigger) || !(box.layerBit & meet[k]))
            continue;
          const int32_t slot = slots[k];
          // Two looking bodies meet once, from the lower slot (unless one is coarse: the small
          // one's visit leaves the coarse grid out). A pair of bodies is tested lower slot
          // first however it was met, as it always was.
          if (box.body && box.coarseBody == coarse && other < slot) {
            if (!otherScans) Touch(other, slot, slot);
            continue;
          }
          Touch(slot, other, slot);
        }
      },
      coarse, groups);
}

bool PhysicsSystem::Impl::MarginHolds(int32_t slot) const {
  // Inside its margin box, and the box no wider than twice the margin past it on any side (a
  // volume that shrank looks again): the grid's boxes then find every margin box that meets
  // one, searched twice the margin wide. Each side's corner in one four-wide subtract and two
  // compares, the fourth lane left out (a NaN box, which meets nothing, may keep its old list
  // either way).
  const CandidatePairs::Margin& m = candidates.margin(slot);
  if (!m.valid) return false;
  const GridBox& e = grid.box(slot);
  // Four floats from each corner: the fourth is the next field (the max's x, the slot, the
  // margin's flag and padding) and is left out. The compiler's vectors work on any target.
  static_assert(offsetof(GridBox, max) + 16 <= sizeof(GridBox) &&
                offsetof(CandidatePairs::Margin, max) + 16 <= sizeof(CandidatePairs::Margin));
  using Four = float __attribute__((vector_size(16)));
  auto load = [](const Vector3& v) {
    Four out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  };
  constexpr float kSlack = 2 * kMargin;
  const Four under = load(e.min) - load(m.min);  // how far in the volume keeps, below
  const Four over = load(e.max) - load(m.max);   // how far it sticks out, above
  using Lanes = int32_t __attribute__((vector_size(16)));
  // Each lane all ones where it holds; the fourth made to hold, then all four read at once as
  // two halves of 64 bits.
  const Lanes in = (under >= 0.0f) & (under <= kSlack) & (over <= 0.0f) & (over >= -kSlack);
  const Lanes all = in | Lanes{0, 0, 0, -1};
  uint64_t half[2];
  std::memcpy(half, &all, sizeof half);
  return (half[0] & half[1]) == ~uint64_t{0};
}

void PhysicsSystem::Impl::FindCandidates(int32_t slot) {
  candidates.Drop(slot);
  const GridBox self = grid.box(slot);
  const Vector3 pad{kMargin, kMargin, kMargin};
  CandidatePairs::Margin& mine = candidates.margin(slot);
  mine.min = self.min - pad;
  mine.max = self.max + pad;
  mine.valid = true;
  const Vector3 lo = mine.min - pad * 2.0f, hi = mine.max + pad * 2.0f;
  const uint32_t meet = MeetsOf(self.layerBit);
  grid.Visit(
      lo, hi,
      [&](const GridBox& box) {
        const int32_t other = box.slot;
        if (other == slot || !(self.body || box.body) || (!self.trigger && !box.trigger) || !(box.layerBit & meet))
          return;
        // The volumes of one body never touch each other: a zombie's own colliders overlap
        // all the time and nobody wants to hear it.
        if (self.body && box.body && box.bodyIndex == self.bodyIndex) return;
        // One not looked for yet looks this step and finds this one then.
        const CandidatePairs::Margin& theirs = candidates.margin(other);
        if (!theirs.valid || theirs.min.x > mine.max.x || theirs.max.x < mine.min.x || theirs.min.y > mine.max.y ||
            theirs.max.y < mine.min.y || theirs.min.z > mine.max.z || theirs.max.z < mine.min.z)
          return;
        candidates.Link(slot, other);
      },
      false, GroupsMetBy(self.layerBit));
}

void PhysicsSystem::Impl::TestCandidates(int32_t slot) {
  const bool body = grid.box(slot).body;
  const ListPool<CandidatePairs::Entry>::View list = candidates.of(slot);
  for (CandidatePairs::Entry& e : list) {
    const int32_t other = e.other;
    // This side moved: what stood on its volume from the other side holds no more.
    candidates.of(other)[e.back].standing = 0;
    // Two moved volumes test their pair once, from the lower slot.
    if (other < slot && scans[static_cast<size_t>(other)] == kTestsCandidates) continue;
    // A volume kept to its margin box within the other's unturned box, the other as it was,
    // still overlaps it: the contact is refreshed without a test.
    if (e.standing && !record(other).moved && TouchStanding(slot, other)) continue;
    // A pair of bodies is tested lower slot first, a body and a static volume body first, as
    // they always were.
    const bool otherBody = grid.box(other).body;
    const bool slotFirst = body && (!otherBody || slot < other);
    const bool touching = slotFirst ? Touch(slot, other, slot) : Touch(other, slot, slot);
    e.standing = touching && MarginWithin(slot, other);
  }
}

bool PhysicsSystem::Impl::MarginWithin(int32_t slot, int32_t other) const {
  // Within an unturned box a volume's box overlaps it, whatever the volume (see Overlapping),
  // and the volume keeps within its margin box.
  const ColliderShape& outer = record(other).world;
  if (outer.kind != ColliderShape::Kind::Box || outer.rotation.x != 0 || outer.rotation.y != 0 || outer.rotation.z != 0)
    return false;
  const GridBox& out = grid.box(other);
  const CandidatePairs::Margin& m = candidates.margin(slot);
  return m.valid & (out.min.x <= m.min.x) & (m.max.x <= out.max.x) & (out.min.y <= m.min.y) & (m.max.y <= out.max.y) &
         (out.min.z <= m.min.z) & (m.max.z <= out.max.z);
}

bool PhysicsSystem::Impl::TouchStanding(int32_t slot, int32_t other) {
  // Touch's refresh of a standing contact.
  const uint32_t index = contacts.IndexOf(slot, other);
  if (index == ContactTable::kNone) return false;
  Contact& contact = contacts.at(index);
  contact.lastStep = stepIndex;
  if (contact.entered && ((Hears(slot) | Hears(other)) & kHearsStays)) stays.push_back(MakeEvent(contact.key, index));
  return true;
}

bool PhysicsSystem::Impl::Touch(int32_t first, int32_t second, int32_t scanner) {
  if (!Overlapping(first, second)) return false;
  uint32_t index = contacts.IndexOf(scanner, scanner == first ? second : first);
  const bool inserted = index == ContactTable::kNone;
  if (inserted) index = contacts.Insert(first, second);
  Contact& contact = contacts.at(index);
  contact.lastStep = stepIndex;
  if (inserted) {
    const bool heard = Listens(first) || Listens(second);
    contact.entered = !heard;  // nobody to tell: later listeners just get stays
    if (heard) enters.push_back(MakeEvent(contact.key, index));
  } else if (contact.entered && ((Hears(first) | Hears(second)) & kHearsStays)) {
    stays.push_back(MakeEvent(contact.key, index));
  }
  return true;
}

void PhysicsSystem::Impl::SweepContacts() {
  // Nothing is added here, so a record freed by the sweep is simply passed by.
  for (uint32_t i = 0; i < contacts.recordCount(); ++i) {
    Contact& contact = contacts.at(i);
    if (!contact.live || contact.lastStep == stepIndex) continue;
    const uint64_t key = contact.key;
    const int32_t lo = ContactTable::KeyLo(key), hi = ContactTable::KeyHi(key);
    if (!record(lo).moved && !record(hi).moved) {
      // Neither side changed: still overlapping, as the last test found.
      contact.lastStep = stepIndex;
      if (contact.entered && (ListensToStays(lo) || ListensToStays(hi))) stays.push_back(MakeEvent(key, i));
      continue;
    }
    if (contact.entered && (Listens(lo) || Listens(hi))) exits.push_back(MakeEvent(key, i));
    contacts.Erase(key);
  }
}

bool PhysicsSystem::Impl::Overlapping(int32_t first, int32_t second) {
  // The grid's copies of the boxes are the records' bounds, already laid out as corners.
  const GridBox& ba = grid.box(first);
  const GridBox& bb = grid.box(second);
  if (!ba.Overlaps(bb.min, bb.max)) return false;
  ColliderRecord& a = record(first);
  ColliderRecord& b = record(second);
  // Within an unturned box (a zone, a level area, a floor) the boxes say enough: a volume inside
  // it overlaps it, and so does an upright box standing within its ground plan, a prism whose
  // height range the boxes already found meeting the other's.
  auto within = [](const ColliderRecord& inner, const GridBox& in, const ColliderRecord& outer, const GridBox& out) {
    if (outer.world.kind != ColliderShape::Kind::Box || outer.world.rotation.x != 0 || outer.world.rotation.y != 0 ||
        outer.world.rotation.z != 0)
      return false;
    const bool plan = (out.min.x <= in.min.x) & (in.max.x <= out.max.x) & (out.min.z <= in.min.z) & (in.max.z <= out.max.z);
    return plan && (inner.uprightBox || ((out.min.y <= in.min.y) & (in.max.y <= out.max.y)));
  };
  if (within(a, ba, b, bb) || within(b, bb, a, ba)) return true;
  return ShapesOverlap(a, b);
}

bool PhysicsSystem::Impl::ShapesOverlap(ColliderRecord& a, ColliderRecord& b) {
  if (a.uprightBox & b.uprightBox) return overlap::UprightBoxBoxOverlap(a.world, a.yaw, b.world, b.yaw);
  if (overlap::HasClosedForm(a.world, b.world)) return overlap::ClosedFormOverlap(a.world, b.world);
  // A character's capsule among upright boxes (a crowd round the player): no GJK.
  if (a.uprightBox && overlap::StandsUp(b.world)) return overlap::UprightBoxStandingCapsuleOverlap(a.world, a.yaw, b.world);
  if (b.uprightBox && overlap::StandsUp(a.world)) return overlap::UprightBoxStandingCapsuleOverlap(b.world, b.yaw, a.world);
  a.Ready();
  b.Ready();
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(a.shape.get(), b.shape.get(), &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = a.object->getWorldTransform();
  input.m_transformB = b.object->getWorldTransform();
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.m_hasResult && result.m_distance <= 1e-4f;
}

}  // namespace evac

// One physics step: the records catch up with their colliders, the colliders whose pairs may
// have changed look for them in the grid, the contacts nobody touched are kept or dropped, and
// the trigger events go out in creation order.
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
  kQuiet = 0,  // its pairs are found from the other side, or kept as they were
  kScansAsBody = 1,  // a body that moved (or a coarse one): meets everything near it
  kScansAsStatic = 2,  // a static volume that moved: meets the quiet bodies near it
};

}  // namespace

void PhysicsSystem::Impl::Step() {
  if (!bodyChanges.empty()) RefreshBodies();
  SyncAll();
  ++stepIndex;
  enters.clear();
  stays.clear();
  exits.clear();
  RefreshHearsGeneration();
  hearsFrozen = true;

  // Only bodies have pairs: statics near statics are never looked at. A pair both of whose
  // members kept their volume, flags and body cannot have changed, so only the moved ones
  // look. Coarse bodies always look: small bodies leave the coarse grid out of their visits.
  const int32_t count = static_cast<int32_t>(records.size());
  for (int32_t slot = 0; slot < count; ++slot) {
    const ColliderRecord& r = record(slot);
    const bool live = r.collider != nullptr;
    scans[static_cast<size_t>(slot)] = !live || !(r.moved || (r.body && grid.box(slot).coarseBody))
                                           ? kQuiet
                                           : (r.body ? kScansAsBody : kScansAsStatic);
  }
  for (int32_t slot = 0; slot < count; ++slot)
    if (scans[static_cast<size_t>(slot)] != kQuiet) ScanPairs(slot);
  SweepContacts();
  // Whatever changes from here on (a callback enabling or moving a collider) is looked at by
  // the next step.
  for (ColliderRecord& r : records) r.moved = false;
  hearsFrozen = false;

  if (!enters.empty()) Deliver(EventKind::Enter, enters);
  if (!stays.empty()) Deliver(EventKind::Stay, stays);
  if (!exits.empty()) Deliver(EventKind::Exit, exits);
}

void PhysicsSystem::Impl::ScanPairs(int32_t slot) {
  const GridBox self = grid.box(slot);
  const bool asBody = scans[static_cast<size_t>(slot)] == kScansAsBody;
  contacts.Mark(slot);
  grid.Visit(
      self.min, self.max,
      [&](const GridBox& box) {
        const int32_t other = box.slot;
        if (other == slot || (!self.trigger && !box.trigger)) return;
        const bool otherScans = scans[static_cast<size_t>(other)] == kScansAsBody;
        if (!asBody) {
          // A moved static meets only the bodies that are not looking themselves.
          if (box.body && !otherScans) Touch(other, slot);
          return;
        }
        if (box.body) {
          // The volumes of one body never touch each other: a zombie's own colliders overlap
          // all the time and nobody wants to hear it.
          if (box.bodyIndex == self.bodyIndex) return;
          // Two looking bodies meet once, from the lower slot (unless one is coarse: the small
          // one's visit leaves the coarse grid out).
          if (otherScans && box.coarseBody == self.coarseBody && other < slot) return;
          // The pair is tested lower slot first however it was met, as it always was.
          if (box.coarseBody == self.coarseBody && other < slot) {
            Touch(other, slot);
            return;
          }
        }
        Touch(slot, other);
      },
      asBody && self.coarseBody);
  contacts.Unmark(slot);
}

void PhysicsSystem::Impl::Touch(int32_t first, int32_t second) {
  if (!Overlapping(record(first), record(second))) return;
  // One of the two is the marked scanner; the other's mark names the contact.
  uint32_t index = contacts.Marked(first);
  if (index == ContactTable::kNone) index = contacts.Marked(second);
  const bool inserted = index == ContactTable::kNone;
  if (inserted) index = contacts.Insert(first, second);
  Contact& contact = contacts.at(index);
  contact.lastStep = stepIndex;
  const bool heard = Listens(first) || Listens(second);
  if (inserted) {
    contact.entered = !heard;  // nobody to tell: later listeners just get stays
    if (heard) enters.push_back(MakeEvent(contact.key, index));
  } else if (contact.entered && (ListensToStays(first) || ListensToStays(second))) {
    stays.push_back(MakeEvent(contact.key, index));
  }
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

bool PhysicsSystem::Impl::Overlapping(const ColliderRecord& a, const ColliderRecord& b) const {
  if (!a.bounds.Intersects(b.bounds)) return false;
  // Inside an unturned box (a zone, a level area): no shape test needed.
  auto inside = [](const ColliderRecord& inner, const ColliderRecord& outer) {
    return outer.world.kind == ColliderShape::Kind::Box && outer.world.rotation.x == 0 &&
           outer.world.rotation.y == 0 && outer.world.rotation.z == 0 &&
           outer.bounds.Contains(inner.bounds.min()) && outer.bounds.Contains(inner.bounds.max());
  };
  if (inside(a, b) || inside(b, a)) return true;
  if (overlap::HasClosedForm(a.world, b.world)) return overlap::ClosedFormOverlap(a.world, b.world);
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

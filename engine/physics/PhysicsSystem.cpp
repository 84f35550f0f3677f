#include "engine/physics/PhysicsSystem.h"

#include <array>

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/Overlap.h"
#include "engine/physics/internal/PhysicsImpl.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Guard.h"

namespace evac {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }

btTransform PoseOf(const ColliderShape& s) {
  return btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w), ToBt(s.center));
}

uint32_t LayerBit(const Collider& c) {
  const int layer = c.gameObject().layer;
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.axis == b.axis && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfHeight == b.halfHeight;
}

std::unique_ptr<btConvexInternalShape> MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule: {
      const float h = s.halfHeight * 2;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, h);
      return std::make_unique<btCapsuleShape>(s.radius, h);
    }
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Bullet keeps the margin inside the box and rounds the edges by it; keep it small so
      // the box a controller slides along is the box the game sees.
      const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(1e-3f, smallest * 0.25f));
      return box;
    }
  }
  return nullptr;
}

}  // namespace

// --- Impl: registry ------------------------------------------------------------------------

PhysicsSystem::Impl::Impl(World& w)
    : world(w),
      dispatcher(&config),
      broadphase(&noPairs),
      bullet(&dispatcher, &broadphase, &config),
      levels{std::vector<Bucket>(size_t{1} << kBucketBits), std::vector<Bucket>(size_t{1} << kBucketBits)},
      coarseBodies(size_t{1} << kBucketBits) {
}

PhysicsSystem::Impl::~Impl() {
  for (Entry& e : entries) {
    if (!e.collider) continue;
    e.collider->system_ = nullptr;
    e.collider->slot_ = -1;
  }
}

int32_t PhysicsSystem::Impl::Add(Collider& c) {
  int32_t slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<int32_t>(entries.size());
    entries.emplace_back();
  }
  if (boxes.size() < entries.size()) {
    boxes.resize(entries.size());
    gridIndex.resize(entries.size(), 0);
    probes.resize(entries.size());
    listenOwnEpoch.resize(entries.size(), 0);
    listenBodyEpoch.resize(entries.size(), 0);
    listens.resize(entries.size(), 0);
    listenStep.resize(entries.size(), 0);
    listenGeneration.resize(entries.size(), 0);
    linkOf.resize(entries.size(), UINT32_MAX);
    colliderOf.resize(entries.size(), nullptr);
    orderOf.resize(entries.size(), 0);
    rankOf.resize(entries.size(), 0);
  }
  colliderOf[static_cast<size_t>(slot)] = &c;
  orderOf[static_cast<size_t>(slot)] = c.creationOrder();
  RankInsert(slot);
  listenOwnEpoch[static_cast<size_t>(slot)] = 0;
  listenStep[static_cast<size_t>(slot)] = 0;
  listenGeneration[static_cast<size_t>(slot)] = 0;
  Entry& e = entries[static_cast<size_t>(slot)];
  // A volume in a crowd touches a few dozen others; the room stays with the slot.
  if (e.partners.capacity() < kPartnerRoom) e.partners.reserve(kPartnerRoom);
  e.slot = slot;
  e.collider = &c;
  e.id = c.id();
  e.order = c.creationOrder();
  ++e.epoch;
  e.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  if (!e.object) e.object = std::make_unique<btCollisionObject>();
  e.object->setUserIndex(slot);
  e.object->setUserPointer(&c);
  e.world = c.WorldShape();
  e.shape = MakeShape(e.world);
  e.object->setCollisionShape(e.shape.get());
  e.object->setWorldTransform(PoseOf(e.world));
  e.bounds = e.world.bounds();
  e.body = ComputeBody(e);
  e.trigger = !e.controller && c.isTrigger;
  GridBox& box = boxes[static_cast<size_t>(slot)];
  box = {};
  box.min = e.bounds.min();
  box.max = e.bounds.max();
  box.slot = slot;
  box.layerBit = LayerBit(c);
  box.trigger = e.trigger;
  box.body = e.body;
  box.bodyIndex = e.bodyObject.index;
  probes[static_cast<size_t>(slot)] = overlap::Probe::Of(e.world);
  GridPlace(e);
  ++liveCount;
  return slot;
}

void PhysicsSystem::Impl::Remove(Collider& c) {
  const int32_t slot = c.slot_;
  Entry& e = entries[static_cast<size_t>(slot)];
  GridLift(e);
  RankErase(slot);

  // Exits for the contacts the partner heard an enter for; the rest just go.
  if (removeDepth == removeScratch.size()) removeScratch.emplace_back();
  auto& [leaving, partners] = removeScratch[removeDepth++];
  struct Release {
    size_t& depth;
    ~Release() { --depth; }
  } release{removeDepth};
  leaving.clear();
  partners.assign(e.partners.begin(), e.partners.end());
  for (const Link& link : partners) {
    const uint64_t key = Key(slot, link.other);
    if (contacts[link.contact].entered) leaving.push_back(MakeEvent(key, link.contact));
    EraseContact(key);
  }
  e.partners.clear();
  boxes[static_cast<size_t>(slot)].body = false;  // the step's scan of boxes skips the free slot
  e.collider = nullptr;
  e.shape.reset();
  e.object->setCollisionShape(nullptr);
  freeSlots.push_back(slot);
  --liveCount;
  c.system_ = nullptr;
  c.slot_ = -1;
  if (!leaving.empty()) Deliver(EventKind::Exit, leaving);
}

bool PhysicsSystem::Impl::ComputeBody(Entry& e) const {
  e.bodyObject = {};
  for (const Transform* t = &e.collider->transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      const Component* c = comp.get();
      bool isBody = false;
      if (auto* rb = dynamic_cast<const Rigidbody*>(c)) isBody = rb->isActiveAndEnabled();
      // A controller is a body for its own capsule only: colliders under it (a melee cone, a
      // carried item) stay colliders of their own, so the character's contacts are its own.
      else if (auto* cc = dynamic_cast<const CharacterController*>(c)) isBody = cc == e.collider;
      if (isBody) {
        e.bodyObject = t->gameObject().id();
        return true;
      }
    }
  }
  return false;
}

PhysicsSystem::Impl::Cell PhysicsSystem::Impl::CellOf(const Bounds& b, bool body) const {
  Cell c;
  const float half = std::max(b.extents.x, b.extents.z);
  c.level = 0;
  while (c.level < kLevels - 1 && half > kLoose[c.level]) ++c.level;
  c.x = CellIndex(b.center.x, c.level);
  c.z = CellIndex(b.center.z, c.level);
  c.oversize = half > kLoose[kLevels - 1];
  c.coarseBody = body && !c.oversize && c.level == kLevels - 1;
  c.placed = true;
  return c;
}

void PhysicsSystem::Impl::RankInsert(int32_t slot) {
  const uint64_t order = orderOf[static_cast<size_t>(slot)];
  // Usually the newest collider: it goes at the end. A re-enabled older one shifts the rest.
  const size_t at = static_cast<size_t>(std::upper_bound(rankOrder.begin(), rankOrder.end(), order) - rankOrder.begin());
  rankSlot.insert(rankSlot.begin() + static_cast<ptrdiff_t>(at), slot);
  rankOrder.insert(rankOrder.begin() + static_cast<ptrdiff_t>(at), order);
  for (size_t r = at; r < rankSlot.size(); ++r)
    if (rankSlot[r] >= 0) rankOf[static_cast<size_t>(rankSlot[r])] = static_cast<uint32_t>(r);
  hitBits.resize((rankSlot.size() + 63) / 64, 0);
}

void PhysicsSystem::Impl::RankErase(int32_t slot) {
  rankSlot[rankOf[static_cast<size_t>(slot)]] = -1;
  if (++rankHoles < 64 || rankHoles * 2 < rankSlot.size()) return;
  size_t out = 0;
  for (size_t r = 0; r < rankSlot.size(); ++r) {
    if (rankSlot[r] < 0) continue;
    rankSlot[out] = rankSlot[r];
    rankOrder[out] = rankOrder[r];
    rankOf[static_cast<size_t>(rankSlot[out])] = static_cast<uint32_t>(out);
    ++out;
  }
  rankSlot.resize(out);
  rankOrder.resize(out);
  rankHoles = 0;
  hitBits.assign((out + 63) / 64, 0);
}

void PhysicsSystem::Impl::GridPlace(Entry& e) {
  GridBox& box = boxes[static_cast<size_t>(e.slot)];
  e.cell = CellOf(e.bounds, box.body);
  box.cellX = e.cell.x;
  box.cellZ = e.cell.z;
  box.coarseBody = e.cell.coarseBody;
  if (e.cell.oversize) {
    gridIndex[static_cast<size_t>(e.slot)] = static_cast<uint32_t>(oversize.size());
    oversize.push_back(box);
    return;
  }
  Bucket& bucket = GridOf(e.cell)[BucketIndex(e.cell.x, e.cell.z)];
  // Room for a crowd the first time a cell is used, so walking about does not keep growing it.
  if (bucket.items.capacity() == 0) bucket.items.reserve(kBucketRoom);
  gridIndex[static_cast<size_t>(e.slot)] = static_cast<uint32_t>(bucket.items.size());
  bucket.items.push_back(box);
  bucket.reach = std::max({bucket.reach, e.bounds.extents.x, e.bounds.extents.z});
}

void PhysicsSystem::Impl::GridLift(Entry& e) {
  if (!e.cell.placed) return;
  std::vector<GridBox>& list = e.cell.oversize ? oversize : GridOf(e.cell)[BucketIndex(e.cell.x, e.cell.z)].items;
  const size_t i = gridIndex[static_cast<size_t>(e.slot)];
  if (i < list.size() && list[i].slot == e.slot) {
    list[i] = list.back();
    gridIndex[static_cast<size_t>(list[i].slot)] = static_cast<uint32_t>(i);
    list.pop_back();
  }
  if (!e.cell.oversize && list.empty()) GridOf(e.cell)[BucketIndex(e.cell.x, e.cell.z)].reach = 0;
  e.cell = {};
}

void PhysicsSystem::Impl::GridUpdate(Entry& e) {
  const Cell now = CellOf(e.bounds, boxes[static_cast<size_t>(e.slot)].body);
  if (now.x != e.cell.x || now.z != e.cell.z || now.level != e.cell.level || now.oversize != e.cell.oversize ||
      now.coarseBody != e.cell.coarseBody || !e.cell.placed) {
    GridLift(e);
    GridPlace(e);
    return;
  }
  GridBox& box = boxes[static_cast<size_t>(e.slot)];
  box.cellX = now.x;
  box.cellZ = now.z;
  const size_t i = gridIndex[static_cast<size_t>(e.slot)];
  if (e.cell.oversize) {
    if (i < oversize.size() && oversize[i].slot == e.slot) oversize[i] = box;
    return;
  }
  Bucket& bucket = GridOf(now)[BucketIndex(now.x, now.z)];
  if (i < bucket.items.size() && bucket.items[i].slot == e.slot) bucket.items[i] = box;
  bucket.reach = std::max({bucket.reach, e.bounds.extents.x, e.bounds.extents.z});
}

void PhysicsSystem::Impl::ApplyShape(Entry& e, const ColliderShape& s) {
  if (!SameDimensions(s, e.world)) {
    e.shape = MakeShape(s);
    e.object->setCollisionShape(e.shape.get());
  }
  e.world = s;
  e.object->setWorldTransform(PoseOf(s));
  e.bounds = s.bounds();
  GridBox& box = boxes[static_cast<size_t>(e.slot)];
  box.min = e.bounds.min();
  box.max = e.bounds.max();
  probes[static_cast<size_t>(e.slot)] = overlap::Probe::Of(s);
  GridUpdate(e);
}

void PhysicsSystem::Impl::SyncEntry(Entry& e, bool force) {
  e.trigger = !e.controller && e.collider->isTrigger;
  GridBox& box = boxes[static_cast<size_t>(e.slot)];
  const uint32_t layerBit = LayerBit(*e.collider);
  const bool flagsChanged = box.trigger != e.trigger || box.layerBit != layerBit;
  box.trigger = e.trigger;
  box.layerBit = layerBit;
  ColliderShape s = e.collider->WorldShape();
  if (force || !s.SameAs(e.world)) ApplyShape(e, s);
  else if (flagsChanged) GridUpdate(e);
}

void PhysicsSystem::Impl::SyncAll() {
  for (Entry& e : entries)
    if (e.collider) SyncEntry(e, false);
}

void PhysicsSystem::Impl::RefreshBodies() {
  // Only the subtrees where a body came or went: bullets with a Rigidbody spawn every frame.
  // The two lists trade places so neither gives up its room.
  refreshing.swap(bodyChanges);
  for (ObjectId id : refreshing) {
    auto* owner = static_cast<GameObject*>(ObjectTable::Find(id));
    if (!owner) continue;  // destroyed: its colliders went with it
    owner->ForEachComponentInChildren<Collider>(true, [&](Collider& c) {
      if (c.system_ == nullptr || c.slot_ < 0) return;
      Entry& e = entries[static_cast<size_t>(c.slot_)];
      e.body = ComputeBody(e);
      listenOwnEpoch[static_cast<size_t>(e.slot)] = 0;  // the body object may be another one now
      listenGeneration[static_cast<size_t>(e.slot)] = 0;
      GridBox& box = boxes[static_cast<size_t>(e.slot)];
      if (box.body != e.body || box.bodyIndex != e.bodyObject.index) {
        box.body = e.body;
        box.bodyIndex = e.bodyObject.index;
        GridUpdate(e);
      }
    });
  }
  refreshing.clear();
}

// --- Impl: trigger events ------------------------------------------------------------------

uint8_t PhysicsSystem::Impl::HasListeners(const Entry& e) const {
  auto hears = [](const GameObject& go) {
    uint8_t mask = 0;
    for (const auto& c : go.components()) {
      const uint32_t calls = c->type().callbacks;
      if (!(calls & kCallsTriggers) || !static_cast<const Behaviour*>(c.get())->isActiveAndEnabled()) continue;
      mask |= kHearsEvents;
      if (calls & kCallsTriggerStay) mask |= kHearsStays;
    }
    return mask;
  };
  const GameObject& own = e.collider->gameObject();
  uint8_t mask = hears(own);
  if (e.bodyObject == own.id() || e.bodyObject == ObjectId{}) return mask;
  if (auto* bodyGo = static_cast<const GameObject*>(ObjectTable::Find(e.bodyObject))) mask |= hears(*bodyGo);
  return mask;
}

bool PhysicsSystem::Impl::Overlapping(const Entry& a, const Entry& b) const {
  if (!a.bounds.Intersects(b.bounds)) return false;
  // Inside an unturned box (a zone, a level area): no shape test needed.
  auto inside = [](const Entry& inner, const Entry& outer) {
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

PhysicsSystem::Impl::Event PhysicsSystem::Impl::MakeEvent(uint64_t key, uint32_t contact) const {
  const Entry& lo = entries[static_cast<size_t>(KeyLo(key))];
  const Entry& hi = entries[static_cast<size_t>(KeyHi(key))];
  // Creation order decides which collider is "lo" so events come out in a stable order.
  if (lo.order <= hi.order)
    return {key, lo.order, hi.order, lo.collider, hi.collider, lo.id, hi.id, lo.bodyObject, hi.bodyObject, contact};
  return {key, hi.order, lo.order, hi.collider, lo.collider, hi.id, lo.id, hi.bodyObject, lo.bodyObject, contact};
}

void PhysicsSystem::Impl::EraseContact(uint64_t key) {
  const int32_t lo = KeyLo(key), hi = KeyHi(key);
  auto drop = [](std::vector<Link>& list, int32_t slot) -> int64_t {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].other == slot) {
        const uint32_t contact = list[i].contact;
        list[i] = list.back();
        list.pop_back();
        return contact;
      }
    return -1;
  };
  const int64_t contact = drop(entries[static_cast<size_t>(lo)].partners, hi);
  drop(entries[static_cast<size_t>(hi)].partners, lo);
  if (contact < 0) return;
  contacts[static_cast<size_t>(contact)].live = false;
  freeContacts.push_back(static_cast<uint32_t>(contact));
  --contactCount;
}

void PhysicsSystem::Impl::Step() {
  if (!bodyChanges.empty()) RefreshBodies();
  SyncAll();
  ++stepIndex;
  enters.clear();
  stays.clear();
  exits.clear();

  // Only bodies look for partners: statics near statics are never looked at. A body meets
  // another body once, from the lower slot.
  // The scan reads the dense boxes (a free slot's box is never a body) and opens an entry only
  // for a candidate pair.
  const size_t count = boxes.size();
  RefreshHearsGeneration();
  hearsFrozen = true;
  for (size_t i = 0; i < count; ++i) {
    const GridBox& self = boxes[i];
    if (!self.body) continue;
    const int32_t sa = static_cast<int32_t>(i);
    const bool aTrigger = self.trigger;
    const uint32_t aBody = self.bodyIndex;
    const bool aCoarse = self.coarseBody;
    const Vector3 lo = self.min, hi = self.max;
    std::vector<Link>& links = entries[i].partners;
    for (const Link& l : links) linkOf[static_cast<size_t>(l.other)] = l.contact;
    const size_t known = links.size();
    GridVisit(lo, hi, [&](const GridBox& box) {
      const int32_t sb = box.slot;
      // A pair of bodies is met from both sides (then from the lower slot) unless one is coarse:
      // the small one's visit leaves the coarse grid out.
      if (sb == sa || (box.body && box.coarseBody == aCoarse && sb < sa) || (!aTrigger && !box.trigger)) return;
      // The volumes of one body never touch each other: a zombie's own colliders overlap
      // all the time and nobody wants to hear it.
      if (box.body && box.bodyIndex == aBody) return;
      const Entry& a = entries[i];
      const Entry& b = entries[static_cast<size_t>(sb)];
      if (!Overlapping(a, b)) return;
      const uint64_t key = Key(sa, sb);
      uint32_t index = linkOf[static_cast<size_t>(sb)];
      const bool inserted = index == UINT32_MAX;
      if (inserted) {
        if (freeContacts.empty()) {
          index = static_cast<uint32_t>(contacts.size());
          contacts.emplace_back();
        } else {
          index = freeContacts.back();
          freeContacts.pop_back();
        }
        ++contactCount;
        links.push_back({sb, index});
        entries[static_cast<size_t>(sb)].partners.push_back({sa, index});
      }
      Contact& contact = contacts[index];
      contact.lastStep = stepIndex;
      const bool heard = Listens(sa) || Listens(sb);
      if (inserted) {
        contact.key = key;
        contact.live = true;
        contact.entered = !heard;  // nobody to tell: later listeners just get stays
        if (heard) enters.push_back(MakeEvent(key, index));
      } else if (contact.entered && (ListensToStays(sa) || ListensToStays(sb))) {
        stays.push_back(MakeEvent(key, index));
      }
    }, aCoarse);
    // Only the links known before the visit were marked; the visit meets each slot once.
    for (size_t k = 0; k < known; ++k) linkOf[static_cast<size_t>(links[k].other)] = UINT32_MAX;
  }
  // Nothing is added here, so a record freed by the sweep is simply passed by.
  for (size_t i = 0; i < contacts.size(); ++i) {
    const Contact& contact = contacts[i];
    if (!contact.live || contact.lastStep == stepIndex) continue;
    const uint64_t key = contact.key;
    if (contact.entered && (Listens(KeyLo(key)) || Listens(KeyHi(key))))
      exits.push_back(MakeEvent(key, static_cast<uint32_t>(i)));
    EraseContact(key);
  }
  hearsFrozen = false;
  if (!enters.empty()) Deliver(EventKind::Enter, enters);
  if (!stays.empty()) Deliver(EventKind::Stay, stays);
  if (!exits.empty()) Deliver(EventKind::Exit, exits);
}

bool PhysicsSystem::Impl::StillValid(EventKind kind, const Event& ev) const {
  // Colliders are only deleted at the end of the frame, but an earlier callback may have
  // disabled one (its exit has then gone out already) or re-enabled it in a new slot.
  if (ObjectTable::Find(ev.idLo) != ev.lo || ObjectTable::Find(ev.idHi) != ev.hi) return false;
  if (kind == EventKind::Exit) return true;
  const Contact* contact = &contacts[ev.contact];
  if (!contact->live || contact->key != ev.key) return false;
  const int32_t sa = KeyLo(ev.key), sb = KeyHi(ev.key);
  return ev.lo->slot_ >= 0 && ev.hi->slot_ >= 0 && (ev.lo->slot_ == sa || ev.lo->slot_ == sb) &&
         (ev.hi->slot_ == sa || ev.hi->slot_ == sb) && (kind == EventKind::Enter || contact->entered);
}

void PhysicsSystem::Impl::DeliverSide(EventKind kind, const Event& ev, bool loSide) {
  Collider* self = loSide ? ev.lo : ev.hi;
  Collider* other = loSide ? ev.hi : ev.lo;
  // Ids first: a callback may add components (the list can move) or disable its neighbours.
  // A handful of listeners is the rule; the stack holds them, the heap only a crowd.
  std::array<ObjectId, 16> inPlace;
  size_t count = 0;
  std::vector<ObjectId> crowd;
  auto collect = [&](const GameObject& go) {
    for (const auto& c : go.components()) {
      if (!(c->type().callbacks & (kind == EventKind::Stay ? kCallsTriggerStay : kCallsTriggers))) continue;
      if (count < inPlace.size()) inPlace[count++] = c->id();
      else crowd.push_back(c->id());
    }
  };
  const GameObject& own = self->gameObject();
  collect(own);
  const ObjectId bodyId = loSide ? ev.bodyLo : ev.bodyHi;
  if (bodyId != ObjectId{} && bodyId != own.id())
    if (auto* bodyGo = static_cast<const GameObject*>(ObjectTable::Find(bodyId))) collect(*bodyGo);
  for (size_t k = 0; k < count + crowd.size(); ++k) {
    auto* b = static_cast<Behaviour*>(ObjectTable::Find(k < count ? inPlace[k] : crowd[k - count]));
    // An object being deactivated is already inactive while its behaviours are still being
    // disabled one by one: none of them hears anything more.
    if (!b || !b->isActiveAndEnabled() || !b->gameObject().activeInHierarchy()) continue;
    if (!StillValid(kind, ev)) return;
    switch (kind) {
      case EventKind::Enter: Guarded(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*other); }); break;
      case EventKind::Stay: Guarded(b, "OnTriggerStay", [&] { b->OnTriggerStay(*other); }); break;
      case EventKind::Exit: Guarded(b, "OnTriggerExit", [&] { b->OnTriggerExit(*other); }); break;
    }
  }
}

void PhysicsSystem::Impl::Deliver(EventKind kind, std::vector<Event>& events) {
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.orderLo != y.orderLo ? x.orderLo < y.orderLo : x.orderHi < y.orderHi;
  });
  // Index loop: a nested delivery (an exit raised by a callback) uses its own list.
  for (size_t i = 0; i < events.size(); ++i) {
    const Event ev = events[i];
    if (!StillValid(kind, ev)) continue;
    if (kind == EventKind::Enter) contacts[ev.contact].entered = true;
    DeliverSide(kind, ev, true);
    DeliverSide(kind, ev, false);
  }
}

// --- PhysicsSystem -------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Step(float) { impl_->Step(); }

void PhysicsSystem::SyncTransforms() {
  if (!impl_->bodyChanges.empty()) impl_->RefreshBodies();
  impl_->SyncAll();
}

void PhysicsSystem::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
  impl_->OverlapSphere(center, radius, layerMask, &out, nullptr);
}

int PhysicsSystem::OverlapSphereCount(Vector3 center, float radius, uint32_t layerMask) {
  int count = 0;
  impl_->OverlapSphere(center, radius, layerMask, nullptr, &count);
  return count;
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                            RaycastHit* hit, bool hitTriggers) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

void PhysicsSystem::DebugLines(std::vector<PhysicsDebugLine>& out) const { impl_->DebugLines(out); }

size_t PhysicsSystem::colliderCount() const noexcept { return impl_->liveCount; }
size_t PhysicsSystem::triggerContactCount() const noexcept { return impl_->contactCount; }

void PhysicsSystem::Register(Collider& collider) {
  if (collider.system_) return;
  collider.slot_ = impl_->Add(collider);
  collider.system_ = this;
}

void PhysicsSystem::Unregister(Collider& collider) {
  if (collider.system_ != this || collider.slot_ < 0) return;
  impl_->Remove(collider);
}

void PhysicsSystem::MarkBodiesDirty(GameObject& owner) { impl_->bodyChanges.push_back(owner.id()); }

CollisionFlags PhysicsSystem::MoveController(CharacterController& controller, Vector3 delta) {
  return impl_->Move(controller, delta);
}

}  // namespace evac

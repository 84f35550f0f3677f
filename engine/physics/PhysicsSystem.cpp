// The collider table: colliders come and go, their records follow their objects' flags,
// volumes and bodies. The step itself is in PhysicsStep.cpp, its events in PhysicsEvents.cpp.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/Overlap.h"
#include "engine/physics/internal/PhysicsImpl.h"
#include "engine/reflect/TypeRegistry.h"

namespace evac {

namespace {

uint32_t LayerBit(const GameObject& go) {
  const int layer = go.layer;
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.axis == b.axis && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfHeight == b.halfHeight;
}

// The collider's fields and world volume through its kind: the sync reads them for every
// collider every step, so not through virtual calls.
Collider::LocalVolume LocalOf(const Collider& c, Collider::Volume volume) {
  switch (volume) {
    case Collider::Volume::Box: return static_cast<const BoxCollider&>(c).local();
    case Collider::Volume::Sphere: return static_cast<const SphereCollider&>(c).local();
    case Collider::Volume::Capsule: return static_cast<const CapsuleCollider&>(c).local();
    case Collider::Volume::Controller: return static_cast<const CharacterController&>(c).local();
  }
  return {};
}

ColliderShape ShapeOf(const Collider& c, Collider::Volume volume, const Transform::WorldPose& pose) {
  switch (volume) {
    case Collider::Volume::Box: return static_cast<const BoxCollider&>(c).ShapeAt(pose);
    case Collider::Volume::Sphere: return static_cast<const SphereCollider&>(c).ShapeAt(pose);
    case Collider::Volume::Capsule: return static_cast<const CapsuleCollider&>(c).ShapeAt(pose);
    case Collider::Volume::Controller: return static_cast<const CharacterController&>(c).ShapeAt(pose);
  }
  return {};
}

// Where a collider's world pose is read: a transform sitting at its parent's origin, unturned
// and unscaled, has exactly its parent's world pose (adding zero, multiplying by one and by the
// identity rotation change no value), so the walk goes up past such parts. A zombie's boxes
// sit on parts like that under its root: reading the root once spares each part a recompute.
[[gnu::always_inline]] inline const Transform& PoseSource(const Transform& t) {
  const Transform* at = &t;
  for (const Transform* up = at->parent(); up; up = at->parent()) {
    // By bits, a few integer operations: a negative zero just takes the longer way.
    const Vector3 p = at->localPosition();
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    // Most walks end at a root placed off its parent's origin: the position alone says so.
    if ((bits(p.x) | bits(p.y) | bits(p.z)) != 0) break;
    const Vector3 s = at->localScale();
    const Quaternion q = at->localRotation();
    constexpr uint32_t kOne = 0x3f800000u;
    const uint32_t zeros = bits(q.x) | bits(q.y) | bits(q.z);
    const uint32_t ones = (bits(q.w) ^ kOne) | (bits(s.x) ^ kOne) | (bits(s.y) ^ kOne) | (bits(s.z) ^ kOne);
    if ((zeros | ones) != 0) break;
    at = up;
  }
  return *at;
}

// PoseSource, with every part it stepped past pinned: a later set of one of them tells the
// system the shortcut must be found again, so the steps in between read the source directly.
const Transform& PinnedPoseSource(const Transform& t) {
  const Transform& from = PoseSource(t);
  for (const Transform* at = &t; at != &from; at = at->parent()) at->PinLocalPose();
  return from;
}

// Bullet's pools are sized for a world that keeps a manifold per touching pair (4,096 of each
// by default, 4 MB). Ours keeps none: a controller's contact test holds one algorithm and one
// manifold while it runs.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 32;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
  return info;
}

}  // namespace

PhysicsSystem::Impl::Impl(World& w)
    : world(w),
      config(SmallPools()),
      dispatcher(&config),
      broadphase(&noPairs),
      bullet(&dispatcher, &broadphase, &config),
      transforms(w.Local<TransformPool>()) {
  // The first two levels of Remove's lists (a collider disabled from an exit callback is the
  // second), with room for a volume's partners, so a bullet disabled on its hit allocates
  // nothing.
  for (int depth = 0; depth < 2; ++depth) {
    auto& [leaving, partners] = removeScratch.emplace_back();
    leaving.reserve(32);
    partners.reserve(32);
  }
}

PhysicsSystem::Impl::~Impl() {
  for (int32_t slot = 0; slot < slotCount(); ++slot) {
    ColliderRecord& r = record(slot);
    if (!r.collider) continue;
    r.collider->system_ = nullptr;
    r.collider->slot_ = -1;
  }
}

void PhysicsSystem::Impl::MakeRoom(size_t slots) {
  if (slots <= room) return;
  room = slots;
  records.Reserve(slots);
  scans.reserve(slots);
  live.reserve(slots);
  active.reserve(slots);
  ranks.Reserve(records.capacity(), slots);
  contacts.LeaveRoom(slots);
  // The events of a step are a small share of the colliders (most contacts stand quietly).
  const size_t events = std::max<size_t>(64, slots / 16);
  for (std::vector<Event>* list : {&enters, &stays, &exits}) list->reserve(events);
  // Pooled bullets switch their bodies on and off in play: room for a burst of them, in both
  // lists, since they trade places each step.
  for (std::vector<ObjectId>* list : {&bodyChanges, &refreshing}) list->reserve(events);
}

int32_t PhysicsSystem::Impl::Add(Collider& c) {
  // A new slot past the room: every by-slot list grows once, by an eighth, rather than by one
  // slot per collider (a copy of each list per collider made).
  if (records.size() == records.capacity() && records.capacity() >= room)
    MakeRoom(records.capacity() + std::max(kPlayRoom, records.capacity() / 8));
  const int32_t slot = static_cast<int32_t>(records.Add().index);
  const size_t slots = records.capacity();
  if (scans.size() < slots) {
    grid.Reserve(slots);
    contacts.Reserve(slots);
    ranks.Reserve(slots, room);
    scans.resize(slots, 0);
    candidates.Reserve(slots);
  }
  liveStale = true;
  ColliderRecord& r = record(slot);
  r.collider = &c;
  r.gameObject = &c.gameObject();
  r.transform = &c.transform();
  r.volume = c.volume();
  r.poseFrom = &PinnedPoseSource(*r.transform);
  const Transform::WorldPose pose = r.poseFrom->worldPose();
  r.poseVersion = pose.version;
  r.local = LocalOf(c, r.volume);
  ranks.Insert(slot, c.creationOrder());
  r.listenOwnEpoch = 0;
  r.listenStep = 0;
  r.listenGeneration = 0;
  r.controller = r.volume == Collider::Volume::Controller;
  r.slot = slot;
  r.body = ComputeBody(r);
  r.trigger = !r.controller && c.isTrigger;
  r.layer = r.gameObject->layer;
  r.layerBit = LayerBit(*r.gameObject);
  // A slot keeps its last owner's Bullet object and shape, if it ever needed them: a pooled
  // bullet enabled again finds its own size.
  ApplyShape(slot, ShapeOf(c, r.volume, pose));
  return slot;
}

void PhysicsSystem::Impl::Remove(Collider& c) {
  const int32_t slot = c.slot_;
  ColliderRecord& r = record(slot);
  grid.Remove(slot);
  ranks.Erase(slot);
  candidates.Drop(slot);

  // Exits for the contacts the partner heard an enter for; the rest just go.
  if (removeDepth == removeScratch.size()) removeScratch.emplace_back();
  auto& [leaving, partners] = removeScratch[removeDepth++];
  struct Release {
    size_t& depth;
    ~Release() { --depth; }
  } release{removeDepth};
  leaving.clear();
  partners.assign(contacts.partners(slot).begin(), contacts.partners(slot).end());
  for (const Link& link : partners) {
    const uint64_t key = ContactTable::Key(slot, link.other);
    if (contacts.at(link.contact).entered) leaving.push_back(MakeEvent(key, link.contact));
    contacts.Erase(key);
  }
  r.collider = nullptr;
  r.body = false;
  liveStale = true;
  records.Remove(records.IdAt(static_cast<uint32_t>(slot)));
  c.system_ = nullptr;
  c.slot_ = -1;
  if (!leaving.empty()) Deliver(EventKind::Exit, leaving);
}

bool PhysicsSystem::Impl::ComputeBody(ColliderRecord& r) const {
  // Both types are final, so their registered types name them exactly: a compare per component
  // instead of two dynamic casts (a zombie's root carries a few dozen components).
  static const TypeInfo& rigidbodyType = TypeOf<Rigidbody>();
  static const TypeInfo& controllerType = TypeOf<CharacterController>();
  r.bodyObject = {};
  for (const Transform* t = &r.collider->transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      const Component* c = comp.get();
      const TypeInfo* type = &c->type();
      bool isBody = false;
      if (type == &rigidbodyType) isBody = static_cast<const Rigidbody*>(c)->isActiveAndEnabled();
      // A controller is a body for its own capsule only: colliders under it (a melee cone, a
      // carried item) stay colliders of their own, so the character's contacts are its own.
      else if (type == &controllerType) isBody = c == r.collider;
      if (isBody) {
        r.bodyObject = t->gameObject().id();
        return true;
      }
    }
  }
  return false;
}

void PhysicsSystem::Impl::FileBox(int32_t slot) {
  const ColliderRecord& r = record(slot);
  GridBox box;
  box.min = r.bounds.min();
  box.max = r.bounds.max();
  box.slot = slot;
  box.layerBit = r.layerBit;
  box.bodyIndex = r.bodyObject.index;
  box.trigger = r.trigger;
  box.body = r.body;
  grid.Set(box, r.bounds);
}

void PhysicsSystem::Impl::ApplyShape(int32_t slot, const ColliderShape& s) {
  ColliderRecord& r = record(slot);
  // Bullet's side catches up when it is next asked for (Ready).
  if (r.shape && !r.shapeStale && !SameDimensions(s, r.world)) r.shapeStale = true;
  r.world = s;
  Refile(slot);
}

void PhysicsSystem::Impl::Refile(int32_t slot) { Reshaped(slot, false); }

void PhysicsSystem::Impl::Reshaped(int32_t slot, bool filedAsIs) {
  ColliderRecord& r = record(slot);
  const ColliderShape& s = r.world;
  r.narrowStale = true;
  r.turnKept = false;  // written from elsewhere
  r.uprightBox = s.kind == ColliderShape::Kind::Box && overlap::IsUpright(s.rotation);
  if (r.uprightBox) {
    r.yaw = overlap::UprightYaw(s.rotation);
    r.bounds = overlap::UprightBoxBounds(s, r.yaw);
  } else {
    r.bounds = s.bounds();
  }
  r.moved = true;
  if (!filedAsIs || !grid.Move(slot, r.bounds)) FileBox(slot);
}

void PhysicsSystem::Impl::SyncUprightBox(ColliderRecord& r, const Transform::WorldPose& pose, bool filedAsIs) {
  // BoxCollider::ShapeAt, then Reshaped's upright branch, written straight into the record:
  // the same operations in the same order, so the same numbers.
  ColliderShape& w = r.world;
  const Quaternion& q = pose.rotation;
  const Vector3 scale = pose.scale;
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  const uint32_t turnDiffers = (bits(q.y) ^ bits(r.turnSeen.y)) | (bits(q.w) ^ bits(r.turnSeen.w)) |
                               (bits(scale.x) ^ bits(r.scaleSeen.x)) | (bits(scale.y) ^ bits(r.scaleSeen.y)) |
                               (bits(scale.z) ^ bits(r.scaleSeen.z));
  if (r.turnKept && turnDiffers == 0) {
    // Upright both times (x and z zero), so the same turn: the offset, sizes, yaw and extents
    // are what the same operations made last time. A zero's sign is kept by the rotation copy.
    w.rotation = q;
    w.center = pose.position + r.offset;
    r.bounds.center = w.center;
  } else {
    const BoxCollider& box = static_cast<const BoxCollider&>(*r.collider);
    w.kind = ColliderShape::Kind::Box;
    w.rotation = q;
    // ColliderShape::Rotate's branch for a turn about the vertical.
    const Vector3 v = Vector3::Scale(box.center, scale);
    const float tx = (q.y * v.z) * 2.0f, tz = -((q.y * v.x) * 2.0f);
    r.offset = Vector3{(v.x + tx * q.w) + q.y * tz, v.y, (v.z + tz * q.w) - q.y * tx};
    w.center = pose.position + r.offset;
    w.halfExtents =
        Vector3{std::fabs(box.size.x * scale.x), std::fabs(box.size.y * scale.y), std::fabs(box.size.z * scale.z)} * 0.5f;
    r.uprightBox = true;
    r.yaw = overlap::UprightYaw(q);
    r.bounds = overlap::UprightBoxBounds(w, r.yaw);
    r.turnSeen = q;
    r.scaleSeen = scale;
    r.turnKept = true;
  }
  r.narrowStale = true;
  r.moved = true;
  if (!filedAsIs || !grid.Move(r.slot, r.bounds)) FileBox(r.slot);
}

void PhysicsSystem::Impl::Sync(int32_t slot, PoseMemo* memo) {
  ColliderRecord& r = record(slot);
  const bool trigger = !r.controller && r.collider->isTrigger;
  const uint32_t layerBit = LayerBit(*r.gameObject);
  const bool flagsChanged = trigger != r.trigger || layerBit != r.layerBit;
  // A trigger turned solid (or back), or a layer that meets other layers, changes its pairs.
  if (flagsChanged) {
    r.moved = true;
    candidates.margin(slot).valid = false;  // pairs may meet now that did not, or the other way
  }
  r.trigger = trigger;
  r.layer = r.gameObject->layer;
  r.layerBit = layerBit;
  // The world volume is worked out again only when the pose or the fields it comes from moved.
  // Versions count per transform: a pose read from another one (a part moved off its
  // parent's origin, or given a new parent) is a new pose whatever its number.
  const Transform& from = PinsHold() ? *r.poseFrom : PinnedPoseSource(*r.transform);
  // Read in place from the memo: a body's volumes share one copy of the pose.
  Transform::WorldPose own;
  const Transform::WorldPose* read = &own;
  if (!memo) {
    own = from.worldPose();
  } else {
    if (memo->from != &from) *memo = {&from, from.worldPose()};
    read = &memo->pose;
  }
  const Transform::WorldPose& pose = *read;
  const Collider::LocalVolume local = LocalOf(*r.collider, r.volume);
  if (pose.version != r.poseVersion || &from != r.poseFrom || !local.SameAs(r.local)) {
    r.poseVersion = pose.version;
    r.poseFrom = &from;
    if (std::memcmp(&local, &r.local, sizeof local) != 0) r.turnKept = false;  // to the bit
    r.local = local;
    // No second look at the whole volume: a pose touched without moving is rare (a few in a
    // hundred in a walking crowd) and costs one pair scan. Built in place unless Bullet holds
    // a shape made for the old dimensions.
    if (r.volume == Collider::Volume::Box && !r.shaped && overlap::IsUpright(pose.rotation)) {
      SyncUprightBox(r, pose, !flagsChanged);
      return;
    }
    if (r.shaped) {
      const ColliderShape s = ShapeOf(*r.collider, r.volume, pose);
      if (!r.shapeStale && !SameDimensions(s, r.world)) r.shapeStale = true;
      r.world = s;
    } else {
      r.world = ShapeOf(*r.collider, r.volume, pose);
    }
    Reshaped(slot, !flagsChanged);
    return;
  }
  if (flagsChanged) FileBox(slot);
}

bool PhysicsSystem::Impl::SyncBox(ColliderRecord& r, PoseMemo& memo, bool pinsHold) {
  // Sync for a box Bullet holds no shape of, whose flags, fields and pose source stayed as they
  // were (nearly every collider of a walking crowd): the same checks, in line, and the same
  // writes as Sync would make. Anything else is left to Sync, with nothing written yet.
  if (r.volume != Collider::Volume::Box || r.shaped) return false;
  const BoxCollider& box = static_cast<const BoxCollider&>(*r.collider);
  if (box.isTrigger != r.trigger || r.gameObject->layer != r.layer) return false;
  // While the pins hold, the source found last time stands without a look at the parts between.
  const Transform& from = pinsHold ? *r.poseFrom : PinnedPoseSource(*r.transform);
  if (&from != r.poseFrom) return false;
  const Collider::LocalVolume local = box.local();
  if (std::memcmp(&local, &r.local, sizeof local) != 0) return false;
  if (memo.from != &from) memo = {&from, from.worldPose()};
  const Transform::WorldPose& pose = memo.pose;
  if (pose.version == r.poseVersion) return true;
  const Quaternion& q = pose.rotation;
  if (!overlap::IsUpright(q)) return false;
  r.poseVersion = pose.version;
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  const Vector3& scale = pose.scale;
  const uint32_t turnDiffers = (bits(q.y) ^ bits(r.turnSeen.y)) | (bits(q.w) ^ bits(r.turnSeen.w)) |
                               (bits(scale.x) ^ bits(r.scaleSeen.x)) | (bits(scale.y) ^ bits(r.scaleSeen.y)) |
                               (bits(scale.z) ^ bits(r.scaleSeen.z));
  if (!r.turnKept || turnDiffers != 0) {
    SyncUprightBox(r, pose, true);
    return true;
  }
  // SyncUprightBox's kept turn.
  ColliderShape& w = r.world;
  w.rotation = q;
  w.center = pose.position + r.offset;
  r.bounds.center = w.center;
  r.narrowStale = true;
  r.moved = true;
  if (!grid.Shift(r.slot, r.bounds)) FileBox(r.slot);
  return true;
}

const std::vector<int32_t>& PhysicsSystem::Impl::LiveSlots() {
  if (liveStale) {
    live.clear();
    for (int32_t slot = 0, count = slotCount(); slot < count; ++slot)
      if (record(slot).collider) live.push_back(slot);
    liveStale = false;
  }
  return live;
}

void PhysicsSystem::Impl::SyncAll(std::vector<int32_t>* activeOut) {
  // The records are walked in slot order; what each one reads (its collider, object and
  // transform) sits elsewhere on the heap, so those of a record a few on are fetched while
  // this one is worked on.
  constexpr size_t kAhead = 8;
  const std::vector<int32_t>& slots = LiveSlots();
  const size_t count = slots.size();
  if (activeOut) activeOut->clear();
  PoseMemo memo;
  const uint64_t pinnedMoves = transforms.pinnedMoves();
  const bool pinsHold = PinsHold();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const ColliderRecord& ahead = record(slots[i + kAhead]);
      __builtin_prefetch(ahead.collider);
      __builtin_prefetch(&ahead.collider->isTrigger);
      __builtin_prefetch(&ahead.gameObject->layer);
      __builtin_prefetch(ahead.poseFrom);
    }
    const int32_t slot = slots[i];
    ColliderRecord& r = record(slot);
    if (!SyncBox(r, memo, pinsHold)) Sync(slot, &memo);
    if (activeOut && (r.moved || (r.body && grid.box(slot).coarseBody))) activeOut->push_back(slot);
  }
  pinnedMovesSeen = pinnedMoves;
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
      ColliderRecord& r = record(c.slot_);
      const bool wasBody = r.body;
      const ObjectId wasBodyObject = r.bodyObject;
      r.body = ComputeBody(r);
      r.listenOwnEpoch = 0;  // the body object may be another one now
      r.listenGeneration = 0;
      if (r.body != wasBody || r.bodyObject.index != wasBodyObject.index) {
        r.moved = true;
        candidates.margin(c.slot_).valid = false;
        FileBox(c.slot_);
      }
    });
  }
  refreshing.clear();
}

// --- PhysicsSystem -------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Step(float) { impl_->Step(); }

void PhysicsSystem::SceneStaged(std::span<GameObject* const> roots) {
  size_t colliders = 0;
  auto count = [&](auto& self, const GameObject& go) -> void {
    for (const auto& c : go.components())
      if (dynamic_cast<const Collider*>(c.get())) ++colliders;
    for (const Transform* child : go.transform().children()) self(self, child->gameObject());
  };
  for (const GameObject* root : roots) count(count, *root);
  // The old scene's colliders are gone and their slots free: the new ones take those first.
  impl_->MakeRoom(std::max(impl_->records.capacity(), impl_->records.size() + colliders) + Impl::kPlayRoom);
}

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

size_t PhysicsSystem::colliderCount() const noexcept { return impl_->records.size(); }
size_t PhysicsSystem::triggerContactCount() const noexcept { return impl_->contacts.liveCount(); }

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

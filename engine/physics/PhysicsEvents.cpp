// Trigger events: who hears them, and their delivery in creation order to the behaviours on
// each side's object and its body's object, checked again before every call because a
// callback may disable, move or destroy the colliders of events still waiting.
#include <algorithm>
#include <array>

#include "engine/physics/internal/PhysicsImpl.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Guard.h"

namespace evac {

uint8_t PhysicsSystem::Impl::HearsAfresh(int32_t slot) {
  ColliderRecord& r = record(slot);
  // The objects' epochs tell whether the slot's answer still stands. Nothing changes
  // components during the pair scan.
  if (hearsFrozen && r.listenStep == stepIndex) return r.listens;
  const uint32_t own = r.collider->gameObject().behaviourEpoch();
  uint32_t body = 0;
  if (r.bodyObject != ObjectId{})
    if (auto* go = static_cast<const GameObject*>(ObjectTable::Find(r.bodyObject))) body = go->behaviourEpoch();
  if (r.listenOwnEpoch != own || r.listenBodyEpoch != body) {
    r.listenOwnEpoch = own;
    r.listenBodyEpoch = body;
    r.listens = HasListeners(r);
  }
  r.listenStep = stepIndex;
  r.listenGeneration = hearsGeneration;
  return r.listens;
}

uint8_t PhysicsSystem::Impl::HasListeners(const ColliderRecord& r) const {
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
  const GameObject& own = r.collider->gameObject();
  uint8_t mask = hears(own);
  if (r.bodyObject == own.id() || r.bodyObject == ObjectId{}) return mask;
  if (auto* bodyGo = static_cast<const GameObject*>(ObjectTable::Find(r.bodyObject))) mask |= hears(*bodyGo);
  return mask;
}

PhysicsSystem::Impl::Event PhysicsSystem::Impl::MakeEvent(uint64_t key, uint32_t contact) const {
  const ColliderRecord& lo = record(ContactTable::KeyLo(key));
  const ColliderRecord& hi = record(ContactTable::KeyHi(key));
  // Creation order decides which collider is "lo" so events come out in a stable order. The
  // colliders are live here (an event is made while its contact is), so they are asked.
  const uint64_t loOrder = lo.collider->creationOrder(), hiOrder = hi.collider->creationOrder();
  const ObjectId loId = lo.collider->id(), hiId = hi.collider->id();
  if (loOrder <= hiOrder)
    return {key, loOrder, hiOrder, lo.collider, hi.collider, loId, hiId, lo.bodyObject, hi.bodyObject, contact};
  return {key, hiOrder, loOrder, hi.collider, lo.collider, hiId, loId, hi.bodyObject, lo.bodyObject, contact};
}

bool PhysicsSystem::Impl::StillValid(EventKind kind, const Event& ev) const {
  // Colliders are only deleted at the end of the frame, but an earlier callback may have
  // disabled one (its exit has then gone out already) or re-enabled it in a new slot.
  if (ObjectTable::Find(ev.idLo) != ev.lo || ObjectTable::Find(ev.idHi) != ev.hi) return false;
  if (kind == EventKind::Exit) return true;
  const Contact* contact = &contacts.at(ev.contact);
  if (!contact->live || contact->key != ev.key) return false;
  const int32_t sa = ContactTable::KeyLo(ev.key), sb = ContactTable::KeyHi(ev.key);
  return ev.lo->slot_ >= 0 && ev.hi->slot_ >= 0 && (ev.lo->slot_ == sa || ev.lo->slot_ == sb) &&
         (ev.hi->slot_ == sa || ev.hi->slot_ == sb) && (kind == EventKind::Enter || contact->entered);
}

void PhysicsSystem::Impl::DeliverSide(EventKind kind, const Event& ev, bool loSide) {
  Collider* self = loSide ? ev.lo : ev.hi;
  Collider* other = loSide ? ev.hi : ev.lo;
  // A side none of whose behaviours hears this kind (a zombie's body among dozens of
  // components, for the stays its sense box hears) needs no walk of its objects: the cached
  // answer, asked afresh if any behaviour came or went since (a callback before this one).
  if (self->slot_ >= 0) {
    RefreshHearsGeneration();
    if (!(Hears(self->slot_) & (kind == EventKind::Stay ? kHearsStays : kHearsEvents))) return;
  }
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
    if (kind == EventKind::Enter) contacts.at(ev.contact).entered = true;
    DeliverSide(kind, ev, true);
    DeliverSide(kind, ev, false);
  }
}

}  // namespace evac

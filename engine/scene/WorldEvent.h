// A named event whose handlers belong to the current World: a static WorldEvent is a facade,
// like Time or Random, and each World keeps its own list behind it. A fresh World therefore
// starts with every such event empty, and whatever a finished World left subscribed goes with
// it. The API is Event's; the current World must exist for every call.
#pragma once

#include <cstdint>

#include "engine/event/Event.h"
#include "engine/scene/World.h"

namespace evac {

namespace detail {
// The slot a new facade takes in every World's list (one per facade, given out once).
uint32_t NextWorldEventSlot() noexcept;
}  // namespace detail

template <class... Args>
class WorldEvent {
 public:
  WorldEvent() : slot_(detail::NextWorldEventSlot()) {}
  WorldEvent(const WorldEvent&) = delete;
  WorldEvent& operator=(const WorldEvent&) = delete;

  // The current World's list.
  Event<Args...>& here() const { return World::Current().EventSlot<Event<Args...>>(slot_); }

  template <class T>
  void Subscribe(T* object, void (T::*method)(Args...)) const {
    here().Subscribe(object, method);
  }
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) const {
    here().Unsubscribe(object, method);
  }
  template <class T>
  void Subscribe(T* object, void (T::*method)(Args...), const Object& owner) const {
    here().Subscribe(object, method, owner);
  }
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...), const Object& owner) const {
    here().Unsubscribe(object, method, owner);
  }
  // Asking about, raising or clearing an event nobody subscribed to in this World leaves its
  // list unmade, so a first hit in play allocates nothing.
  bool HasSubscribers() const {
    const Event<Args...>* event = made();
    return event && event->HasSubscribers();
  }
  size_t subscriberCount() const {
    const Event<Args...>* event = made();
    return event ? event->subscriberCount() : 0;
  }
  void Raise(Args... args) const {
    if (Event<Args...>* event = made()) event->Raise(args...);
  }
  void Clear() const {
    if (Event<Args...>* event = made()) event->Clear();
  }

 private:
  Event<Args...>* made() const { return World::Current().FindEventSlot<Event<Args...>>(slot_); }
  uint32_t slot_;
};

}  // namespace evac

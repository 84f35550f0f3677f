/*
 * Turns a call from the swing animation into the onSwordSwang event, doing nothing while that
 * event has no subscribers.
 */
#include "game/player/EventInvokers.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/core/Events.h"

namespace evac {

void EventInvokers::SwordSwangInvoker() {
  if (Events::onSwordSwang.HasSubscribers()) Events::onSwordSwang.Raise();
}

void EventInvokers::Reflect(TypeBuilder<EventInvokers>& t) {
  t.Method("SwordSwangInvoker", &EventInvokers::SwordSwangInvoker);
}

}  // namespace evac

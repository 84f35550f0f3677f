// Sits on the object carrying the character's animator so the swing clip's event can reach
// the melee state: the clip calls SwordSwangInvoker at the moment the blade lands.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class EventInvokers : public Behaviour {
 public:
  void SwordSwangInvoker();

  static void Reflect(TypeBuilder<EventInvokers>& t);
};

}  // namespace evac

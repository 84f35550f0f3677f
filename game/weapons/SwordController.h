// Marks a melee weapon object and names its effect object. Nothing reads the effect yet; it is
// kept so the weapon templates can carry it.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;

class SwordController : public Behaviour {
 public:
  Ref<GameObject> swordVfx;

  static void Reflect(TypeBuilder<SwordController>& t);
};

}  // namespace evac

// The joystick's view of the character: whether the stick is held, and the factor the
// joystick axes are multiplied by.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class PlayerMovementValues : public Behaviour {
 public:
  bool isMoving = false;  // set by the joystick's press and release hooks
  float speed = 1;        // [Limit: >= 0] multiplies the joystick axes

  static void Reflect(TypeBuilder<PlayerMovementValues>& t);
};

}  // namespace evac

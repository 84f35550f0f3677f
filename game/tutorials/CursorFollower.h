// Keeps a UI image just below and to the right of the pointer (a pointing hand for recorded
// play): every frame the pointer's screen position is taken into the canvas and offset.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Canvas;

class CursorFollower : public Behaviour {
 public:
  // [Units: canvas units] where the image sits from the pointer, in the canvas's own space
  static constexpr Vector3 kOffset{60, -80, 0};

  Ref<Canvas> parentCanvas;

  void Update() override;

  static void Reflect(TypeBuilder<CursorFollower>& t);
};

}  // namespace evac

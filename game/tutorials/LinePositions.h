// The guide line of the tutorials: a two-point line drawn every frame from the character
// (pos1, the line's point 1) to the step's target marker (pos2, point 0). The tutorials only
// move the two ends; the line's look is authored on its renderer.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class LineRenderer;
class Transform;

class LinePositions : public Behaviour {
 public:
  Ref<LineRenderer> line;
  Ref<Transform> pos1;  // the line's point 1; the tutorials set it to the character
  Ref<Transform> pos2;  // the line's point 0; the tutorials set it to their marker
  float width = 0;      // [Units: m] the line's start width, read when the component starts

  void Start() override;
  // After movement, so the line's end stays on the character in the frame it is drawn.
  void LateUpdate() override;

  static void Reflect(TypeBuilder<LinePositions>& t);
};

}  // namespace evac

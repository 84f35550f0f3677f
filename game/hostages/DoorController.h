// A door at the safe area: opens while the character stands in the door's volume and closes
// when it leaves, by easing blend shape 0 of the door's mesh between 0 (shut) and 100 (open).
// A new call takes over from wherever the weight stands.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Animator;
class BlendShapes;

class DoorController : public Behaviour {
 public:
  static constexpr float kOpenWeight = 100;
  static constexpr float kShutWeight = 0;

  Ref<BlendShapes> _skinnedMeshRenderer;  // first among the door's children
  Ref<Animator> _animator;                // first among the door's children; the door logic leaves it alone

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // isIn false opens (the character came in), true closes (it left).
  void OnSafeAreaInteracted(bool isIn);
  Routine DoorAnimator(float endValue);

  static void Reflect(TypeBuilder<DoorController>& t);
};

}  // namespace evac

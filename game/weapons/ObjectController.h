// A weapon shown floating in the level: its model bobs up and down and turns until it is
// picked up; the pick-up hides it, plays its effect and switches the object off after 1 s.
// Nothing in the game picks one up yet; OnThisObjectPickedUp is the hook for it.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class GameObject;
class ParticleSystem;

class ObjectController : public Behaviour {
 public:
  static constexpr float kBobSeconds = 1;   // [Units: s] up to the top of the bob
  static constexpr float kTurnSeconds = 4;  // [Units: s] per turn tween loop
  static constexpr float kPickUpSeconds = 1;  // [Units: s] from the pick-up to switching off

  bool isPickedUp = false;      // a picked-up object does not float
  Ref<GameObject> mainObj;      // the visible model that floats and turns
  Ref<GameObject> pickableVfx;  // optional; shown while the object can be picked up
  Ref<ParticleSystem> pickedVfx;  // optional; played on pick-up

  void Start() override;

  // Ignored unless `objectController` is this one.
  void OnThisObjectPickedUp(Ref<ObjectController> objectController);

  static void Reflect(TypeBuilder<ObjectController>& t);

 private:
  Routine DisableAfterPickUp();
};

}  // namespace evac

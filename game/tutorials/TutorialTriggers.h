// The tutorials' step triggers: trigger volumes that tell the guides the character has reached
// a marker. Each raises its event on every entry of a collider tagged "Player", when somebody
// listens.
#pragma once

#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;

// The first marker of level 1.
class InitialPositionerInteractors : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  static void Reflect(TypeBuilder<InitialPositionerInteractors>& t);
};

// The helicopter marker of level 1.
class TutorialChopperInteractor : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  static void Reflect(TypeBuilder<TutorialChopperInteractor>& t);
};

// The upgrade zone of level 2.
class UpgradeTutorialInteractor : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override;
  static void Reflect(TypeBuilder<UpgradeTutorialInteractor>& t);
};

}  // namespace evac

// Connects the joystick, which lives in the persistent interface of the boot scene, to the
// character of the level now loaded: press and release set isMoving of the character's
// PlayerMovementValues. Put one in each level (on the character itself is simplest); it binds
// at its start and lets go when the level goes, so every level load binds afresh.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Joystick;
class PlayerMovementValues;

class JoystickPlayerHook : public Behaviour {
 public:
  Ref<PlayerMovementValues> playerMovementValues;  // found on the object tagged "Player"
  Ref<Joystick> joystick;                          // the joystick it listens to

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnJoystickPressed();
  void OnJoystickReleased();

  static void Reflect(TypeBuilder<JoystickPlayerHook>& t);

 private:
  void Bind();
  void Unbind();
  bool started_ = false;
  bool bound_ = false;
};

}  // namespace evac

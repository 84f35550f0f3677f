#include "game/player/JoystickPlayerHook.h"

#include "engine/input/Joystick.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/core/ProjectTags.h"
#include "game/player/PlayerMovementValues.h"

namespace evac {

void JoystickPlayerHook::Start() {
  started_ = true;
  Bind();
}

void JoystickPlayerHook::OnEnable() {
  if (started_) Bind();
}

void JoystickPlayerHook::Bind() {
  if (bound_) return;
  // Found at start, not at wake: the character may come later in the scene than this hook.
  playerMovementValues = Deref(GameObject::FindWithTag(Tags::kPlayer)).GetComponent<PlayerMovementValues>();
  Joystick& stick = Deref(Joystick::Current());
  joystick = &stick;
  stick.onPointerDown.Subscribe(this, &JoystickPlayerHook::OnJoystickPressed);
  stick.onPointerUp.Subscribe(this, &JoystickPlayerHook::OnJoystickReleased);
  bound_ = true;
  // A finger may already hold the stick across the level load; the new character starts from
  // the stick as it is rather than from a press it never heard.
  playerMovementValues->isMoving = stick.isHeld();
}

void JoystickPlayerHook::OnDisable() { Unbind(); }

void JoystickPlayerHook::Unbind() {
  if (!bound_) return;
  bound_ = false;
  if (Joystick* stick = joystick.Get()) {
    stick->onPointerDown.Unsubscribe(this, &JoystickPlayerHook::OnJoystickPressed);
    stick->onPointerUp.Unsubscribe(this, &JoystickPlayerHook::OnJoystickReleased);
  }
}

void JoystickPlayerHook::OnJoystickPressed() { playerMovementValues->isMoving = true; }

void JoystickPlayerHook::OnJoystickReleased() { playerMovementValues->isMoving = false; }

void JoystickPlayerHook::Reflect(TypeBuilder<JoystickPlayerHook>& t) {
  t.Field("playerMovementValues", &JoystickPlayerHook::playerMovementValues).State();
  t.Field("joystick", &JoystickPlayerHook::joystick).State();
}

}  // namespace evac

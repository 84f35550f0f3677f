/*
 * Registers ten player-side component types, each as a Behaviour under a string name. The calls
 * pass nothing to one another, and each pairs a class with a name spelled exactly like it.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/player/ConiInteractions.h"
#include "game/player/DetectionRange.h"
#include "game/player/EnemyDetector.h"
#include "game/player/EventInvokers.h"
#include "game/player/HealthUI.h"
#include "game/player/JoystickPlayerHook.h"
#include "game/player/PlayerHealthSystem.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerMovementValues.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {

// Each class is a template argument, so a new component needs its header included above as well as
// a line here. The compiler does not compare the string with the class, so renaming a class leaves
// its registered name as it was.
void RegisterPlayerTypes() {
  // the character: brain, movement, joystick state, detection, health
  RegisterComponent<PlayerStateMachine, Behaviour>("PlayerStateMachine");
  RegisterComponent<PlayerMovement, Behaviour>("PlayerMovement");
  RegisterComponent<PlayerMovementValues, Behaviour>("PlayerMovementValues");
  RegisterComponent<EnemyDetector, Behaviour>("EnemyDetector");
  RegisterComponent<DetectionRange, Behaviour>("DetectionRange");
  RegisterComponent<PlayerHealthSystem, Behaviour>("PlayerHealthSystem");
  // melee: the cone and the animation's blow event
  RegisterComponent<ConiInteractions, Behaviour>("ConiInteractions");
  RegisterComponent<EventInvokers, Behaviour>("EventInvokers");
  // the level's interface side
  RegisterComponent<HealthUI, Behaviour>("HealthUI");
  RegisterComponent<JoystickPlayerHook, Behaviour>("JoystickPlayerHook");
}

}  // namespace evac

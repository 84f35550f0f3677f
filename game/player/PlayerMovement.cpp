/*
 * Moves and turns the character from the joystick by one of two routes. Update drives it outside
 * melee mode and holds the height recorded by Start, while RunStep is called by the sword and
 * melee states with a height of their own. Both scale MoveDirection by frame time and playerSpeed.
 * Start must run first, since Update dereferences the machine it looks up.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/input/Joystick.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/PlayerDeadState.h"
#include "game/player/PlayerMeleeState.h"
#include "game/player/PlayerMovementValues.h"
#include "game/player/PlayerRunWithSwordState.h"
#include "game/player/PlayerStateMachine.h"

namespace evac {
namespace {
constexpr int kVertical = Animator::StringToHash("vertical");
constexpr int kHorizontal = Animator::StringToHash("horizontal");
}  // namespace

int PlayerMovement::RUN = Animator::StringToHash("Run");

// Axes of (0.5, 1) with a speed of 2 give (1, 0, 2). The result is not normalised, and callers
// still apply frame time and playerSpeed.
Vector3 PlayerMovement::MoveDirection(const PlayerStateMachine& stateMachine) {
  const Joystick& joystick = Deref(Joystick::Current());
  const float s = stateMachine._playerMovement->speed;
  return {joystick.Horizontal() * s, 0, joystick.Vertical() * s};
}

void PlayerMovement::RunStep(PlayerStateMachine& stateMachine, float height) {
  const bool moving = stateMachine._playerMovement->isMoving;
  // Set before the early return, so that releasing the stick also clears the run flag.
  stateMachine._animator->SetBool(RUN, moving);
  if (!moving) return;
  const Vector3 d = MoveDirection(stateMachine);
  const float dt = Time::deltaTime();
  stateMachine._characterController->Move(d * (dt * stateMachine.playerSpeed));
  Transform& self = stateMachine.transform();
  // The turn is capped per frame: at 0.02 s it covers at most 720 * 0.02 = 14.4 degrees, so a half
  // turn takes about 0.25 s.
  self.SetRotation(Quaternion::RotateTowards(self.rotation(), Quaternion::LookRotation(d), kRunTurnRate * dt));
  // Read after Move, so x and z keep what the controller resolved and only the height is
  // overwritten.
  const Vector3 p = self.position();
  self.SetPosition({p.x, height, p.z});
}

void PlayerMovement::Start() {
  stateMachine = GetComponent<PlayerStateMachine>();
  playerMovementValues = GetComponent<PlayerMovementValues>();
  initialYValue = stateMachine->transform().position().y;
}

// States are compared by address with the machine's own objects; a lost machine, or one with no
// state yet, counts as not melee.
bool PlayerMovement::InMeleeMode() const {
  const PlayerStateMachine* machine = stateMachine.Get();
  if (!machine) return false;
  const PlayerBaseState* state = machine->CurrentState;
  return state && (state == machine->RunWithSwordState.get() || state == machine->MeleeState.get());
}

void PlayerMovement::Update() {
  // In melee mode the sword states move and turn the character themselves; a second mover
  // would double its speed and fight over the layer weights.
  if (InMeleeMode()) return;
  PlayerStateMachine& machine = *stateMachine;
  // The body lies where it fell; the joystick no longer drives it.
  if (machine.CurrentState == machine.PlayerDeadState.get()) return;
  Animator& animator = *machine._animator;
  animator.SetBool(RUN, machine._playerMovement->isMoving);

  const Vector3 d = MoveDirection(machine);
  const float dt = Time::deltaTime();
  machine._characterController->Move(d * (dt * machine.playerSpeed));

  Transform& self = machine.transform();
  // PlayerShootingState raises this flag on entering and PlayerRunWithGunState clears it.
  if (isGunModeActive) {
    animator.SetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY, 0);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP, 1);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_BOTTOM, 1);
    // Unnormalised on purpose: the strafing blend carries the speed factor.
    const Vector3 local = self.InverseTransformDirection(d);
    animator.SetFloat(kVertical, local.z);
    animator.SetFloat(kHorizontal, local.x);
    const Vector3 target = machine.currentTarget->transform().position();
    const Vector3 p = self.position();
    // The height difference is dropped so that the body does not tilt towards a higher or lower
    // target.
    const Quaternion look = Quaternion::LookRotation({target.x - p.x, 0, target.z - p.z});
    self.SetRotation(Quaternion::RotateTowards(self.rotation(), look, kFireTurnRate * dt));
  } else {
    rotationVector = d;
    animator.SetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY, 1);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP, 0);
    animator.SetLayerWeight(ProjectTags::ANIMATOR_GUN_BOTTOM, 0);
    // With the stick released the character keeps its facing, as a zero vector gives no direction
    // to look along.
    if (playerMovementValues->isMoving)
      self.SetRotation(Quaternion::RotateTowards(self.rotation(), Quaternion::LookRotation(rotationVector), kRunTurnRate * dt));
  }
  // Slopes and steps the controller climbed are undone: the character runs at one height.
  const Vector3 p = self.position();
  self.SetPosition({p.x, initialYValue, p.z});
}

void PlayerMovement::Reflect(TypeBuilder<PlayerMovement>& t) {
  t.Field("isGunModeActive", &PlayerMovement::isGunModeActive);
  // The fields marked State are filled at run time, by Start or, for rotationVector, by Update.
  t.Field("stateMachine", &PlayerMovement::stateMachine).State();
  t.Field("initialYValue", &PlayerMovement::initialYValue).State();
  t.Field("rotationVector", &PlayerMovement::rotationVector).State();
  t.Field("playerMovementValues", &PlayerMovement::playerMovementValues).State();
}

}  // namespace evac

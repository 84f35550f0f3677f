// Runs the character under the joystick in gun mode: moves it in world axes, faces the run
// direction, or, while firing, faces the target and drives the strafing blend. Also holds the
// movement and facing steps the melee-mode states share, so every mover turns the same way.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class PlayerMovementValues;
class PlayerStateMachine;

class PlayerMovement : public Behaviour {
 public:
  static constexpr float kRunTurnRate = 720;   // [Units: degrees/s]
  static constexpr float kFireTurnRate = 150;  // [Units: degrees/s]
  static int RUN;

  bool isGunModeActive = false;  // true while the character fires
  Ref<PlayerStateMachine> stateMachine;
  float initialYValue = 0;  // [Units: m] the height the character is held at
  Vector3 rotationVector;   // the last run direction outside firing
  Ref<PlayerMovementValues> playerMovementValues;

  void Start() override;
  void Update() override;

  // The joystick direction in world axes, scaled by the machine's speed factor:
  // (H * speed, 0, V * speed). Throws MissingReference when there is no joystick.
  static Vector3 MoveDirection(const PlayerStateMachine& stateMachine);
  // The melee-mode run step (sword run and melee states): nothing while the stick is released;
  // otherwise move, face the run direction and hold the given height.
  static void RunStep(PlayerStateMachine& stateMachine, float height);

  static void Reflect(TypeBuilder<PlayerMovement>& t);

 private:
  bool InMeleeMode() const;
};

}  // namespace evac

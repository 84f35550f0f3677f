// A cage with one hostage inside. The character frees it by standing in the cage's trigger
// volume: the progress indicator flies in (0.5 s), fills over 2 s of physics steps, the door
// swings open (0.2 s) and the hostage joins the character's queue. Leaving early resets the
// cage; a hint over the cage pulses while the character is away.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Collider;
class GameObject;
class HostageStateMachine;
class Image;
class PlayerQueueController;
class Transform;

class CageController : public Behaviour {
 public:
  static constexpr float kFlightSeconds = 0.5f;  // [Units: s] the indicator's flight in
  static constexpr float kFillSeconds = 2.0f;    // [Units: s] of standing once the indicator is in place
  static constexpr float kDoorSeconds = 0.2f;    // [Units: s] the door's swing
  static constexpr float kDoorOpenYaw = 120.0f;  // [Units: deg] local yaw of the open door
  static constexpr float kHintPulse = 1.3f;      // the hint's largest scale, times its authored scale
  static constexpr float kHintSeconds = 1.0f;    // [Units: s] one way of the pulse

  Ref<GameObject> ui;                 // authored; the progress indicator, hidden until the character comes in
  Ref<Image> fillImage;               // authored; the indicator's fill, amount 0 to 1
  Ref<GameObject> door;               // authored; swings open on its hinge
  Ref<Transform> positionToReach;     // authored; where the indicator flies to
  Ref<GameObject> helpUi;             // authored; the pulsing hint shown while the character is away
  Ref<HostageStateMachine> _hostageStateMachine;  // the first hostage among the cage's children
  float sliderUpdateTimer = 0;        // [Units: s] of filling so far
  bool isHostageSaved = false;        // unlocked; the cage ignores the character from then on
  Ref<PlayerQueueController> _playerQueueController;  // on the object tagged "Player"
  Vector3 startPosOfUi;               // [Units: m, world] the indicator's place when the cage starts

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Completion of a door swing: the first one frees the hostage, later ones do nothing.
  void UnlockCage();

  static void Reflect(TypeBuilder<CageController>& t);
};

}  // namespace evac

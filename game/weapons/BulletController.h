// A pooled bullet: launched each time the pool activates it, it flies straight along its own
// forward axis, puts the first zombie it touches into its shot reaction and shows an impact
// effect, and switches itself off one second of game time after its launch (back to the pool).
// A character's bullet carries no damage (the shot reaction applies the gun in the character's
// hand); a drone's bullet hands its own gun to the reaction, whose damage it then deals.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineReserve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class BoxCollider;
class Collider;
class EnemyStateMachine;
class GameObject;
class ParticleSystem;
class Rigidbody;
class WeaponController;

class BulletController : public Behaviour {
 public:
  static constexpr float kSpeed = 50;    // [Units: m/s] along the bullet's forward axis
  static constexpr float kLifetime = 1;  // [Units: s] of scaled game time from the launch

  Ref<EnemyStateMachine> enemyStateMachine;  // the zombie hit last
  Ref<GameObject> mainObject;                // the visible body
  Ref<ParticleSystem> bulletTrailVfx;        // optional
  Ref<ParticleSystem> onDestroyVfx;          // the impact effect, on its own child object
  Ref<BoxCollider> boxCollider;              // the trigger volume, found on this object
  Ref<Rigidbody> rb;                         // found on this object; triggers need a body
  bool movementEnabled = false;              // true while the bullet flies
  Ref<WeaponController> firedBy;             // the gun that launched it last

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  void GoForward();
  // The lifetime routine: switches the bullet off `seconds` of game time from now. The one
  // started at the launch always ends first; switching the bullet off stops both.
  Routine DisableObjectAfterGivenSeconds(float seconds);

  static void Reflect(TypeBuilder<BulletController>& t);

 private:
  RoutineReserve lifetimeFrames_;  // the launch's and the hit's lifetime routines
};

}  // namespace evac

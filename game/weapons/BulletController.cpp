/*
 * Runs one flight per activation. Awake puts the bullet at rest, and each OnEnable undoes that
 * through GoForward and starts the lifetime timer. Update then moves the transform while
 * movementEnabled is set. Touching a zombie ends the flight, hands the shot to that zombie's state
 * machine and swaps the body for the impact effect; the object itself stays active until the timer
 * switches it off.
 */
#include "game/weapons/BulletController.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/ProjectTags.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/GetShotState.h"
#include "game/weapons/WeaponController.h"

namespace evac {

void BulletController::Awake() {
  boxCollider = GetComponent<BoxCollider>();
  rb = GetComponent<Rigidbody>();
  boxCollider->SetEnabled(false);
  mainObject->SetActive(false);
  rb->isKinematic = true;
  // Two, because a hit starts a second timer while the launch's is still waiting.
  lifetimeFrames_.Hold(DisableObjectAfterGivenSeconds(kLifetime), 2);
}

void BulletController::OnEnable() { GoForward(); }

void BulletController::GoForward() {
  rb->isKinematic = false;
  boxCollider->SetEnabled(true);
  if (ParticleSystem* trail = bulletTrailVfx.Get()) trail->Play();
  mainObject->SetActive(true);
  // The last hit's impact would otherwise come along (and replay, if it plays on waking).
  if (ParticleSystem* impact = onDestroyVfx.Get()) impact->gameObject().SetActive(false);
  movementEnabled = true;
  StartCoroutine(DisableObjectAfterGivenSeconds(kLifetime));
}

Routine BulletController::DisableObjectAfterGivenSeconds(float seconds) {
  co_await WaitForSeconds(seconds);
  gameObject().SetActive(false);
}

void BulletController::Update() {
  // Scaled by frame time: a 0.02 s frame moves the bullet 1 m, so a miss covers about 50 m.
  if (movementEnabled) transform().Translate(Vector3::forward() * (kSpeed * Time::deltaTime()), Space::Self);
}

void BulletController::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(Tags::kZombie)) return;
  EnemyStateMachine& machine = Deref(other.GetComponentInParent<EnemyStateMachine>());
  enemyStateMachine = &machine;
  // Off at once, so the spent bullet does not hit another zombie while its impact plays.
  boxCollider->SetEnabled(false);
  movementEnabled = false;
  WeaponController* gun = firedBy.Get();
  // Written on every hit, null included, so a character's bullet clears the gun an earlier drone
  // hit left there.
  machine.GetShotState->droneGun = gun && gun->isOnDrone ? gun : nullptr;
  machine.SwitchEnemyState(Deref(machine.GetShotState.get()));
  mainObject->SetActive(false);
  onDestroyVfx->gameObject().SetActive(true);
  onDestroyVfx->Play();
  if (ParticleSystem* trail = bulletTrailVfx.Get()) trail->Stop();
  StartCoroutine(DisableObjectAfterGivenSeconds(kLifetime));
}

void BulletController::Reflect(TypeBuilder<BulletController>& t) {
  t.Field("enemyStateMachine", &BulletController::enemyStateMachine).State();
  t.Field("mainObject", &BulletController::mainObject);
  t.Field("bulletTrailVfx", &BulletController::bulletTrailVfx);
  t.Field("onDestroyVfx", &BulletController::onDestroyVfx);
  t.Field("boxCollider", &BulletController::boxCollider).State();
  t.Field("rb", &BulletController::rb).State();
  t.Field("movementEnabled", &BulletController::movementEnabled).State();
  t.Field("firedBy", &BulletController::firedBy).State();
}

}  // namespace evac

#include "game/economy/MoneyController.h"

#include "engine/physics/BoxCollider.h"
#include "engine/random/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweening.h"
#include "game/core/ProjectTags.h"
#include "game/economy/ICollector.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/hostages/LevelOperations.h"

namespace evac {

void MoneyController::Awake() {
  _stateMachine = GetComponentInParent<EnemyStateMachine>();
  _boxCollider = GetComponent<BoxCollider>();
  safeArea = Deref(GameObject::FindWithTag(Tags::kSafeArea)).GetComponent<BoxCollider>();
}

void MoneyController::Start() {
  _boxCollider->SetEnabled(false);
  model->SetActive(false);
  for (GameObject* phase : GameObject::FindGameObjectsWithTag(Tags::kPhaseCollider))
    for (Collider* collider : phase->GetComponents<Collider>()) allPhaseColliders.emplace_back(collider);
}

void MoneyController::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(Tags::kPlayer)) return;
  Deref(other.GetComponent<ICollector>()).CollectObject(gameObject());
}

void MoneyController::JumpRandomly() {
  model->SetActive(true);
  const Vector3 landing = GetJumpPose();
  // The trigger stays off for the whole flight, so a bill is never caught in the air.
  tween::DOJump(transform(), landing, 2, 1, kJumpSeconds).OnComplete([trigger = _boxCollider] {
    trigger->SetEnabled(true);
  });
}

Vector3 MoneyController::GetJumpPose() {
  const Vector3 body = _stateMachine->transform().position();
  const LevelOperations& level = *LevelOperations::Instance;
  for (int draw = 0; draw < kMaxLandingDraws; ++draw) {
    const float x = Random::Range(body.x - kJumpReach, body.x + kJumpReach);
    const float z = Random::Range(body.z - kJumpReach, body.z + kJumpReach);
    const Vector3 candidate{x, body.y, z};
    // Every cage is read, so a cage without its box ends the search even after a hit.
    bool inCage = false;
    for (const Ref<GameObject>& cage : level.cages)
      if (Deref(cage->GetComponent<BoxCollider>()).bounds().Contains(candidate)) inCage = true;
    bool onGround = false;
    for (const Ref<Collider>& ground : allPhaseColliders) {
      if (ground->bounds().Contains(candidate)) {
        onGround = true;
        break;
      }
    }
    if ((!inCage && onGround) || safeArea->bounds().Contains(candidate)) return candidate;
  }
  // A zombie far from every phase area and the safe area would otherwise never get a spot.
  return body;
}

void MoneyController::Reflect(TypeBuilder<MoneyController>& t) {
  t.Field("model", &MoneyController::model);
  t.Field("_stateMachine", &MoneyController::_stateMachine).State();
  t.Field("_boxCollider", &MoneyController::_boxCollider).State();
  t.Field("safeArea", &MoneyController::safeArea).State();
  t.Field("allPhaseColliders", &MoneyController::allPhaseColliders).State();
  t.Method("JumpRandomly", &MoneyController::JumpRandomly);
}

}  // namespace evac

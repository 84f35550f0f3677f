#include "game/weapons/ObjectController.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/Tweening.h"

namespace evac {

void ObjectController::Start() {
  if (isPickedUp) return;
  Transform& model = mainObj->transform();
  tween::DOLocalMove(model, Vector3(0, 1, 0), kBobSeconds).SetLoops(-1, LoopType::Yoyo);
  // The default rotate mode takes each angle the short way, and 0 to 360 degrees is no way
  // at all: as authored, the model bobs without turning unless it starts turned.
  tween::DORotate(model, Vector3(0, 360, 0), kTurnSeconds).SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear);
}

void ObjectController::OnThisObjectPickedUp(Ref<ObjectController> objectController) {
  if (objectController.Get() != this) return;
  isPickedUp = true;
  if (GameObject* vfx = pickableVfx.Get()) vfx->SetActive(false);
  mainObj->SetActive(false);
  if (ParticleSystem* vfx = pickedVfx.Get()) vfx->Play();
  Deref(GetComponent<BoxCollider>()).SetEnabled(false);
  StartCoroutine(DisableAfterPickUp());
}

Routine ObjectController::DisableAfterPickUp() {
  co_await WaitForSeconds(kPickUpSeconds);
  gameObject().SetActive(false);
}

void ObjectController::Reflect(TypeBuilder<ObjectController>& t) {
  t.Field("isPickedUp", &ObjectController::isPickedUp);
  t.Field("mainObj", &ObjectController::mainObj);
  t.Field("pickableVfx", &ObjectController::pickableVfx);
  t.Field("pickedVfx", &ObjectController::pickedVfx);
  t.Method("OnThisObjectPickedUp", &ObjectController::OnThisObjectPickedUp);
}

}  // namespace evac

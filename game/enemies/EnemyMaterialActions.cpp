#include "game/enemies/EnemyMaterialActions.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/EnemyStateMachine.h"

namespace evac {

void EnemyMaterialActions::Awake() {
  _stateMachine = GetComponent<EnemyStateMachine>();
  _meshRenderer = GetComponentInChildren<MeshRenderer>();
  blinkFrames_.Hold(Blink(), 1);
}

void EnemyMaterialActions::Start() {
  _originalMaterial = _meshRenderer->material;
  _bodyParts.clear();
  gameObject().ForEachComponentInChildren<MeshRenderer>(false, [&](MeshRenderer& part) {
    if (part.material == _originalMaterial) _bodyParts.emplace_back(part);
  });
}

void EnemyMaterialActions::SetBodyMaterial(const Material& material) {
  for (const Ref<MeshRenderer>& part : _bodyParts)
    if (MeshRenderer* renderer = part.Get()) renderer->SetMaterial(material);
}

void EnemyMaterialActions::CharacterHitEnemy(EnemyStateMachine* stateMachine) {
  if (stateMachine != _stateMachine.Get()) return;
  StartCoroutine(Blink());
}

void EnemyMaterialActions::CharacterIsDead(EnemyStateMachine* stateMachine) {
  if (stateMachine != _stateMachine.Get()) return;
  SetBodyMaterial(_greyMaterial);
}

Routine EnemyMaterialActions::Blink() {
  SetBodyMaterial(_whiteMaterial);
  co_await WaitForSeconds(kBlinkSeconds);
  SetBodyMaterial(_originalMaterial);
}

void EnemyMaterialActions::Reflect(TypeBuilder<EnemyMaterialActions>& t) {
  t.Field("_originalMaterial", &EnemyMaterialActions::_originalMaterial).State();
  t.Field("_greyMaterial", &EnemyMaterialActions::_greyMaterial);
  t.Field("_meshRenderer", &EnemyMaterialActions::_meshRenderer).State();
  t.Field("_whiteMaterial", &EnemyMaterialActions::_whiteMaterial);
  t.Field("_stateMachine", &EnemyMaterialActions::_stateMachine).State();
}

}  // namespace evac
